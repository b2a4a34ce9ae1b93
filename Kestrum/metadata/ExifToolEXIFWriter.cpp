#include "Kestrum/metadata/ExifToolEXIFWriter.h"

#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/EXIFReader.h"
#include "Kestrum/metadata/ExifToolError.h"
#include "Kestrum/metadata/Exiv2EXIFWriter.h"
#include "Kestrum/metadata/FileReplacement.h"
#include "Kestrum/metadata/StripMetadataOptions.h"
#include "Kestrum/model/FileSystemPath.h"
#include "Kestrum/model/PathText.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <charconv>
#include <cmath>
#include <filesystem>

namespace kestrum {

namespace {

bool isHEIFFamily(const QUrl& file)
{
    const QString extension = pathExtension(file.path()).toLower();
    return extension == u"heic" || extension == u"heif" || extension == u"hif";
}

// The shortest text that reads back as `value`, as the platform prints a
// double: whole numbers keep one decimal place ("50.0"); below 0.0001 or
// above 2^53 in exponent form ("1e-05", "1.5e+20").
QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    const auto scientific = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const QString scientificText = QString::fromLatin1(buffer, scientific.ptr - buffer);
    const int exponent = scientificText.mid(scientificText.indexOf(u'e') + 1).toInt();
    if (value != 0 && (exponent < -4 || std::fabs(value) > std::ldexp(1.0, 53)))
        return scientificText;
    const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, fixed.ptr - buffer);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

// The offset of the machine's zone at `local`, as "+02:00".
QString offsetText(const QDateTime& local)
{
    const int minutes = local.offsetFromUtc() / 60;
    const int magnitude = std::abs(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(QChar(minutes < 0 ? u'-' : u'+'))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

void addCaptureDate(QStringList& arguments, const EXIFPatchValue<QDateTime>& date)
{
    static const char* const dateTags[] = {"DateTimeOriginal", "CreateDate", "ModifyDate"};
    static const char* const offsetTags[] = {"OffsetTimeOriginal", "OffsetTimeDigitized", "OffsetTime"};
    if (date.isUnchanged())
        return;
    QString dateValue;
    QString offsetValue;
    if (date.isSet()) {
        const QDateTime local = date.value().toLocalTime();
        offsetValue = offsetText(local);
        dateValue = local.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")) + offsetValue;
    }
    for (const char* tag : dateTags)
        arguments << u'-' + QLatin1String(tag) + u'=' + dateValue;
    for (const char* tag : offsetTags)
        arguments << u'-' + QLatin1String(tag) + u'=' + offsetValue;
}

void addGPS(QStringList& arguments, const EXIFPatchValue<EXIFGPS>& gps)
{
    if (gps.isUnchanged())
        return;
    if (gps.isDelete()) {
        arguments << QStringLiteral("-GPS:all=");
        return;
    }
    // A value that is not a number counts as below zero for the references.
    const auto atLeastZero = [](double value) { return value >= 0; };
    const EXIFGPS& position = gps.value();
    arguments << QStringLiteral("-GPSLatitude=") + realText(std::fabs(position.latitude))
              << QStringLiteral("-GPSLatitudeRef=") + (atLeastZero(position.latitude) ? u'N' : u'S')
              << QStringLiteral("-GPSLongitude=") + realText(std::fabs(position.longitude))
              << QStringLiteral("-GPSLongitudeRef=") + (atLeastZero(position.longitude) ? u'E' : u'W');
    if (position.altitude) {
        arguments << QStringLiteral("-GPSAltitude=") + realText(std::fabs(*position.altitude))
                  << QStringLiteral("-GPSAltitudeRef=") + (atLeastZero(*position.altitude)
                                                               ? QStringLiteral("Above Sea Level")
                                                               : QStringLiteral("Below Sea Level"));
    }
}

template <typename T, typename Format>
void addTag(QStringList& arguments, const char* tag, const EXIFPatchValue<T>& value, Format format)
{
    if (value.isUnchanged())
        return;
    QString argument = u'-' + QLatin1String(tag) + u'=';
    if (value.isSet())
        argument += format(value.value());
    arguments << argument;
}

void addCamera(QStringList& arguments, const EXIFCameraPatch& camera)
{
    const auto text = [](const QString& value) { return value; };
    const auto integer = [](qint64 value) { return QString::number(value); };
    addTag(arguments, "Make", camera.make, text);
    addTag(arguments, "Model", camera.model, text);
    addTag(arguments, "LensMake", camera.lensMake, text);
    addTag(arguments, "LensModel", camera.lensModel, text);
    addTag(arguments, "ISO", camera.iso, integer);
    addTag(arguments, "FocalLength", camera.focalLength, realText);
    addTag(arguments, "FNumber", camera.fNumber, realText);
    addTag(arguments, "ExposureTime", camera.exposureTime, realText);
}

void addOrientation(QStringList& arguments, const EXIFPatchValue<EXIFOrientation>& orientation, bool heif)
{
    if (orientation.isUnchanged())
        return;
    if (orientation.isDelete()) {
        // A HEIF file is set upright: its container keeps a rotation anyway.
        if (heif)
            arguments << QStringLiteral("-IFD0:Orientation#=1") << QStringLiteral("-QuickTime:Rotation#=0");
        else
            arguments << QStringLiteral("-Orientation=") << QStringLiteral("-IFD1:Orientation=");
        return;
    }
    const auto values = exifToolOrientationValues(orientation.value());
    const QString exifValue = QString::number(values.exifValue);
    if (heif) {
        arguments << QStringLiteral("-IFD0:Orientation#=") + exifValue
                  << QStringLiteral("-QuickTime:Rotation#=") + QString::number(values.heifRotation);
        if (values.heifMirrored)
            arguments << QStringLiteral("-QuickTime:Mirroring#=1");
    } else {
        arguments << QStringLiteral("-Orientation#=") + exifValue << QStringLiteral("-IFD1:Orientation#=") + exifValue;
    }
}

bool changesOnlyOrientation(const EXIFPatch& patch)
{
    EXIFPatch withoutOrientation = patch;
    withoutOrientation.orientation = EXIFPatchValue<EXIFOrientation>::unchanged();
    return !patch.orientation.isUnchanged() && withoutOrientation.isEmpty();
}

// The orientation recorded in the file at `copy`. When the reader finds no
// orientation at all, ExifTool's reading of the EXIF orientation decides.
std::optional<EXIFOrientation> writtenOrientation(const QUrl& copy, const ExifToolRunner& runner)
{
    const auto read = EXIFReader::readOrientation(copy);
    if (read && *read != EXIFOrientation::unknown)
        return read;
    try {
        const QByteArray output = runExifToolForOutput(
            {QStringLiteral("-s3"), QStringLiteral("-n"), QStringLiteral("-EXIF:Orientation")}, copy, runner);
        bool isNumber = false;
        const uint value = output.trimmed().toUInt(&isNumber);
        if (isNumber)
            return orientationFromEXIFValue(value);
    } catch (const std::exception&) {
        // Nothing more to learn: the reader's answer stands.
    }
    return read;
}

} // namespace

ExifToolOrientationValues exifToolOrientationValues(EXIFOrientation orientation)
{
    switch (orientation) {
    case EXIFOrientation::normal:
    case EXIFOrientation::unknown:
        return {1, 0, false};
    case EXIFOrientation::rotate90CW:
        return {6, 3, false};
    case EXIFOrientation::rotate180:
        return {3, 2, false};
    case EXIFOrientation::rotate90CCW:
        return {8, 1, false};
    case EXIFOrientation::mirrored:
        return {2, 0, true};
    case EXIFOrientation::mirroredRotate90CW:
        return {7, 1, true};
    case EXIFOrientation::mirroredRotate180:
        return {4, 2, true};
    case EXIFOrientation::mirroredRotate90CCW:
        return {5, 3, true};
    }
    return {};
}

QStringList exifToolArguments(const EXIFPatch& patch, const QUrl& file)
{
    QStringList arguments;
    addCaptureDate(arguments, patch.dateTimeOriginal);
    addGPS(arguments, patch.gps);
    addCamera(arguments, patch.camera);
    addOrientation(arguments, patch.orientation, isHEIFFamily(file));
    addTag(arguments, "UserComment", patch.userComment, [](const QString& value) { return value; });
    return arguments;
}

void writeEXIFWithExifTool(const EXIFPatch& patch, const QUrl& file, const ExifToolRunner& runner)
{
    const bool heif = isHEIFFamily(file);
    const EXIFOrientation requested = patch.orientation.isSet() ? patch.orientation.value() : EXIFOrientation::normal;
    if (heif && changesOnlyOrientation(patch)) {
        try {
            writeHEIFOrientationWithImageIO(requested, file);
            return;
        } catch (const std::exception&) {
            // The in-process writer cannot do it: ExifTool writes below.
        }
    }

    const QStringList arguments = exifToolArguments(patch, file);
    if (arguments.isEmpty())
        return;

    const QUrl temporaryFile = temporarySiblingURL(file);
    const auto cleanUp = qScopeGuard([&] { removeItemIgnoringErrors(temporaryFile); });
    std::filesystem::copy_file(fileSystemPath(file), fileSystemPath(temporaryFile));
    runExifTool(arguments + QStringList{QStringLiteral("-overwrite_original")}, temporaryFile, runner);

    if (heif && !patch.orientation.isUnchanged()) {
        const auto written = writtenOrientation(temporaryFile, runner);
        if (!written || exifToolOrientationValues(*written).exifValue != exifToolOrientationValues(requested).exifValue)
            throw ExifToolError::failed(1, QStringLiteral("HEIF container orientation could not be updated"));
    }
    replaceItem(file, temporaryFile);
}

namespace {

// Defines XMP-xmpDM:Pick, which ExifTool's own tables lack.
constexpr char pickTagDefinition[] = "%Image::ExifTool::UserDefined = (\n"
                                     "    'Image::ExifTool::XMP::xmpDM' => { pick => { Writable => 'integer' } },\n"
                                     ");\n"
                                     "1;\n";

} // namespace

QStringList stripMetadataArguments(const StripMetadataOptions& options)
{
    QStringList arguments;
    if (options.stripGPS)
        arguments << QStringLiteral("-GPS:all=");
    if (options.stripIPTCAndXMP) {
        // "-XMP:all=" takes the workflow fields with it.
        arguments << QStringLiteral("-IPTC:all=") << QStringLiteral("-XMP:all=")
                  << QStringLiteral("-EXIF:ImageDescription=") << QStringLiteral("-EXIF:Artist=")
                  << QStringLiteral("-EXIF:Copyright=") << QStringLiteral("-EXIF:UserComment=")
                  << QStringLiteral("-EXIF:XPTitle=") << QStringLiteral("-EXIF:XPComment=")
                  << QStringLiteral("-EXIF:XPAuthor=") << QStringLiteral("-EXIF:XPKeywords=")
                  << QStringLiteral("-EXIF:XPSubject=");
    } else if (options.stripWorkflowData) {
        arguments << QStringLiteral("-XMP-xmp:Rating=") << QStringLiteral("-XMP-xmp:Label=")
                  << QStringLiteral("-XMP-vantrel:all=") << QStringLiteral("-XMP-xmpDM:Pick=")
                  << QStringLiteral("-XMP-xmpDM:Good=");
    }
    return arguments;
}

void stripMetadataWithExifTool(const StripMetadataOptions& options, const QUrl& file, const ExifToolRunner& runner)
{
    const QStringList arguments = stripMetadataArguments(options);
    if (arguments.isEmpty())
        return;
    if (!arguments.contains(QStringLiteral("-XMP-xmpDM:Pick="))) {
        runExifTool(arguments + QStringList{QStringLiteral("-overwrite_original")}, file, runner);
        return;
    }
    // ExifTool does not know the pick flag of the dynamic-media namespace and
    // would leave it behind with a warning; a configuration defining it lets
    // "-XMP-xmpDM:Pick=" remove it. A definition of the caller's own wins.
    QTemporaryFile configuration(QDir::temp().filePath(QStringLiteral("vantrel-exiftool-XXXXXX.config")));
    if (!configuration.open() || configuration.write(pickTagDefinition) != qint64(sizeof(pickTagDefinition) - 1) ||
        !configuration.flush())
        throw std::filesystem::filesystem_error("write ExifTool configuration",
                                                std::filesystem::path(configuration.fileName().toStdString()),
                                                std::make_error_code(std::errc::io_error));
    ExifToolRunner configured = runner;
    if (!configured.configPath)
        configured.configPath = configuration.fileName();
    runExifTool(arguments + QStringList{QStringLiteral("-overwrite_original")}, file, configured);
}

} // namespace kestrum
