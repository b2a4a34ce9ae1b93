#include "Kestrum/metadata/EXIFReader.h"

#include "Kestrum/metadata/EXIFPropertyReader.h"
#include "Kestrum/metadata/EXIFPropertyValue.h"
#include "Kestrum/metadata/RawImageFacts.h"
#include "Kestrum/metadata/UnreadableMetadataError.h"
#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/model/PathText.h"

#include <QTimeZone>

namespace kestrum::EXIFReader {

namespace {

namespace keys = exifPropertyKeys;

bool isReadableKind(QStringView pathExtension)
{
    const MediaAssetKind kind = mediaAssetKindFromFileExtension(pathExtension);
    return kind == MediaAssetKind::raw || kind == MediaAssetKind::processed;
}

// A nested group; anything but a map counts as an empty one.
QVariantMap group(const EXIFProperties& properties, QLatin1StringView key)
{
    const QVariant value = properties.value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

template <EXIFCodedEnum E> std::optional<E> codedEnum(const QVariant& value)
{
    const auto raw = exifPropertyInteger(value);
    return raw ? exifEnumFromRawValue<E>(*raw) : std::nullopt;
}

// Negative for the references "S" and "W", whichever coordinate they are on.
std::optional<double> signedCoordinate(const QVariant& coordinate, const QVariant& reference)
{
    const auto value = exifPropertyReal(coordinate);
    const auto ref = exifPropertyText(reference);
    if (value && ref && (*ref == u"S" || *ref == u"W"))
        return -*value;
    return value;
}

// The first element of a non-empty list of integers.
std::optional<qint64> firstOfIntegerList(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = value.toList();
    if (list.isEmpty())
        return std::nullopt;
    std::optional<qint64> first;
    for (const QVariant& element : list) {
        const auto n = exifPropertyExactInteger(element);
        if (!n)
            return std::nullopt;
        if (!first)
            first = n;
    }
    return first;
}

// What the RAW steps may use of the file the properties came from.
struct SourceFile {
    // The extension that decides the CR3 maker-note fallback; nothing skips it.
    std::optional<QString> makerNoteExtension;
    // The file LibRaw opens; empty skips the LibRaw step.
    QString rawFilePath;
};

std::optional<EXIFData> parse(const EXIFProperties& properties, QStringView pathExtension, const SourceFile& source)
{
    const MediaAssetKind kind = mediaAssetKindFromFileExtension(pathExtension);
    if (kind != MediaAssetKind::raw && kind != MediaAssetKind::processed)
        return std::nullopt;

    const QVariantMap exif = group(properties, keys::exifGroup);
    const QVariantMap tiff = group(properties, keys::tiffGroup);
    const QVariantMap gps = group(properties, keys::gpsGroup);
    const QVariantMap aux = group(properties, keys::exifAuxGroup);
    const QVariantMap iptc = group(properties, keys::iptcGroup);

    EXIFData data;
    data.offsetTimeOriginal = exifPropertyText(exif.value(keys::offsetTimeOriginal));
    data.offsetTimeDigitized = exifPropertyText(exif.value(keys::offsetTimeDigitized));
    data.dateTimeOriginal = parseDate(exifPropertyText(exif.value(keys::dateTimeOriginal)), data.offsetTimeOriginal);
    data.dateTimeDigitized = parseDate(exifPropertyText(exif.value(keys::dateTimeDigitized)), data.offsetTimeDigitized);
    data.dateTimeModified =
        parseDate(exifPropertyText(tiff.value(keys::dateTime)), exifPropertyText(exif.value(keys::offsetTime)));
    data.subSecTimeOriginal = exifPropertyText(exif.value(keys::subsecTimeOriginal));

    data.make = exifPropertyText(tiff.value(keys::make));
    data.model = exifPropertyText(tiff.value(keys::model));
    data.lensModel = exifPropertyText(exif.value(keys::lensModel));
    if (!data.lensModel)
        data.lensModel = exifPropertyText(aux.value(keys::lensModel));
    data.lensMake = exifPropertyText(exif.value(keys::lensMake));

    data.fNumber = exifPropertyReal(exif.value(keys::fNumber));
    data.iso = firstOfIntegerList(exif.value(keys::isoSpeedRatings));
    if (!data.iso)
        data.iso = exifPropertyInteger(exif.value(keys::isoSpeed));
    if (!data.iso)
        data.iso = exifPropertyInteger(exif.value(keys::recommendedExposureIndex));
    data.aperture = exifPropertyReal(exif.value(keys::apertureValue));
    data.focalLength = exifPropertyReal(exif.value(keys::focalLength));
    data.focalLengthIn35mm = exifPropertyInteger(exif.value(keys::focalLenIn35mmFilm));
    data.exposureTime = exifPropertyReal(exif.value(keys::exposureTime));
    data.exposureBiasValue = exifPropertyReal(exif.value(keys::exposureBiasValue));
    data.exposureProgram = codedEnum<EXIFData::ExposureProgram>(exif.value(keys::exposureProgram));
    data.meteringMode = codedEnum<EXIFData::MeteringMode>(exif.value(keys::meteringMode));
    data.flash = codedEnum<EXIFData::Flash>(exif.value(keys::flash));
    data.whiteBalance = codedEnum<EXIFData::WhiteBalance>(exif.value(keys::whiteBalance));
    data.colorSpace = codedEnum<EXIFData::ColorSpace>(exif.value(keys::colorSpace));
    if (kind == MediaAssetKind::processed) {
        const auto profile = exifPropertyText(properties.value(keys::profileName));
        if (profile && !profile->startsWith(u"sRGB"))
            data.colorProfileName = profile;
    }

    data.gpsLatitude = signedCoordinate(gps.value(keys::latitude), gps.value(keys::latitudeRef));
    data.gpsLongitude = signedCoordinate(gps.value(keys::longitude), gps.value(keys::longitudeRef));
    data.gpsAltitude = exifPropertyReal(gps.value(keys::altitude));
    if (data.gpsAltitude && exifPropertyInteger(gps.value(keys::altitudeRef)) == 1)
        data.gpsAltitude = -*data.gpsAltitude;

    data.imageWidth = exifPropertyInteger(properties.value(keys::pixelWidth));
    if (!data.imageWidth)
        data.imageWidth = exifPropertyInteger(exif.value(keys::pixelXDimension));
    data.imageHeight = exifPropertyInteger(properties.value(keys::pixelHeight));
    if (!data.imageHeight)
        data.imageHeight = exifPropertyInteger(exif.value(keys::pixelYDimension));

    // The TIFF orientation counts only when the top-level key is missing
    // altogether; an invalid top-level value gives `unknown`.
    const QVariant orientation =
        properties.contains(keys::orientation) ? properties.value(keys::orientation) : tiff.value(keys::orientation);
    data.orientation = orientationFromEXIFValue(exifPropertyOrientationCode(orientation));

    data.software = exifPropertyText(tiff.value(keys::software));
    data.serialNumber = exifPropertyText(aux.value(keys::serialNumber));
    if (!data.serialNumber)
        data.serialNumber = exifPropertyText(exif.value(keys::bodySerialNumber));
    data.rating = exifPropertyInteger(iptc.value(keys::starRating));
    data.userComment = exifPropertyText(exif.value(keys::userComment));

    if (kind == MediaAssetKind::raw) {
        if (!data.software && source.makerNoteExtension && source.makerNoteExtension->toLower() == u"cr3") {
            const QVariantMap canon = group(properties, keys::makerCanonGroup);
            data.software = exifPropertyText(canon.value(keys::firmwareVersion));
        }
        if (!source.rawFilePath.isEmpty()) {
            if (const auto facts = readRawImageFacts(source.rawFilePath))
                facts->applyTo(data);
        }
    }
    return data;
}

SourceFile sourceFileOf(const QUrl& fileURL)
{
    return {pathExtension(fileURL.path()), fileURL.isLocalFile() ? fileURL.toLocalFile() : QString()};
}

// Reads a date text field by field. Numbers are runs of ASCII digits;
// everything else must match exactly.
class DateTextScanner {
public:
    explicit DateTextScanner(QStringView text) : text_(text) {}

    bool atEnd() const { return position_ == text_.size(); }

    bool literal(char16_t c)
    {
        if (atEnd() || text_[position_] != c)
            return false;
        ++position_;
        return true;
    }

    // One or more digits, at most `maxDigits` of them (fewer when a
    // non-digit follows sooner).
    std::optional<int> number(int maxDigits = 9, int* digitCount = nullptr)
    {
        int value = 0;
        int digits = 0;
        while (!atEnd() && digits < maxDigits && text_[position_] >= u'0' && text_[position_] <= u'9') {
            value = value * 10 + (text_[position_].unicode() - u'0');
            ++position_;
            ++digits;
        }
        if (digitCount)
            *digitCount = digits;
        if (digits == 0)
            return std::nullopt;
        return value;
    }

    // A whole number: every digit of the run, which must not be longer
    // than nine digits.
    std::optional<int> field()
    {
        const auto value = number();
        if (value && !atEnd() && text_[position_] >= u'0' && text_[position_] <= u'9')
            return std::nullopt;
        return value;
    }

private:
    QStringView text_;
    qsizetype position_ = 0;
};

// "yyyy:MM:dd HH:mm:ss" or, ISO style, "yyyy-MM-dd'T'HH:mm:ss", with every
// field in its calendar range.
std::optional<std::pair<QDate, QTime>> scanDateAndTime(DateTextScanner& scanner, bool isoStyle)
{
    const char16_t dateSeparator = isoStyle ? u'-' : u':';
    const char16_t timeSeparator = isoStyle ? u'T' : u' ';
    const auto year = scanner.field();
    if (!year || !scanner.literal(dateSeparator))
        return std::nullopt;
    const auto month = scanner.field();
    if (!month || !scanner.literal(dateSeparator))
        return std::nullopt;
    const auto day = scanner.field();
    if (!day || !scanner.literal(timeSeparator))
        return std::nullopt;
    const auto hour = scanner.field();
    if (!hour || !scanner.literal(u':'))
        return std::nullopt;
    const auto minute = scanner.field();
    if (!minute || !scanner.literal(u':'))
        return std::nullopt;
    const auto second = scanner.field();
    if (!second)
        return std::nullopt;
    if (*year < 1 || *hour > 23 || *minute > 59 || *second > 59 || !QDate::isValid(*year, *month, *day))
        return std::nullopt;
    return std::pair{QDate(*year, *month, *day), QTime(*hour, *minute, *second)};
}

// An ISO 8601 offset "+HH:mm" (one or two hour digits) or "+HHmm", hours up
// to 23; "Z" is not an offset here.
std::optional<int> scanOffsetSeconds(DateTextScanner& scanner)
{
    int sign = 1;
    if (scanner.literal(u'-'))
        sign = -1;
    else if (!scanner.literal(u'+'))
        return std::nullopt;
    int hourDigits = 0;
    const auto hours = scanner.number(2, &hourDigits);
    if (!hours)
        return std::nullopt;
    std::optional<int> minutes;
    int minuteDigits = 0;
    if (scanner.literal(u':'))
        minutes = scanner.number(2, &minuteDigits);
    else if (hourDigits == 2)
        minutes = scanner.number(2, &minuteDigits);
    if (!minutes || minuteDigits != 2 || *hours > 23 || *minutes > 59)
        return std::nullopt;
    return sign * (*hours * 3600 + *minutes * 60);
}

} // namespace

std::optional<QDateTime> parseDate(const std::optional<QString>& dateText, const std::optional<QString>& offsetText)
{
    if (!dateText || dateText->isEmpty())
        return std::nullopt;
    const bool isoStyle = dateText->contains(u'T');
    const bool hasOffset = offsetText && !offsetText->isEmpty();
    // The date and its offset are read as one text.
    const QString text = hasOffset ? *dateText + *offsetText : *dateText;
    DateTextScanner scanner(text);
    const auto dateAndTime = scanDateAndTime(scanner, isoStyle);
    if (!dateAndTime)
        return std::nullopt;
    QDateTime instant;
    if (hasOffset) {
        const auto offset = scanOffsetSeconds(scanner);
        if (!offset)
            return std::nullopt;
        instant = QDateTime(dateAndTime->first, dateAndTime->second, QTimeZone::utc()).addSecs(-*offset);
    } else {
        instant = QDateTime(dateAndTime->first, dateAndTime->second, QTimeZone::systemTimeZone());
    }
    if (!scanner.atEnd() || !instant.isValid())
        return std::nullopt;
    return instant.toUTC();
}

std::optional<EXIFData> parseProperties(const EXIFProperties& properties, QStringView pathExtension,
                                        const std::optional<QUrl>& fileURL)
{
    return parse(properties, pathExtension, fileURL ? sourceFileOf(*fileURL) : SourceFile{});
}

namespace {

// The file's properties; nothing as well when its structure is broken.
std::optional<EXIFProperties> filePropertiesOrNothing(const QString& localPath)
{
    try {
        return readEXIFProperties(localPath);
    } catch (const UnreadableMetadataError&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<EXIFData> readEXIF(const QUrl& fileURL)
{
    if (!fileURL.isLocalFile())
        return std::nullopt;
    const QString extension = pathExtension(fileURL.path());
    if (!isReadableKind(extension))
        return std::nullopt;
    const auto properties = filePropertiesOrNothing(fileURL.toLocalFile());
    if (!properties)
        return std::nullopt;
    return parse(*properties, extension, sourceFileOf(fileURL));
}

std::optional<EXIFData> readEXIFFromHeaderData(QByteArrayView headerBytes, const QString& pathExtension,
                                               bool isComplete)
{
    // exiv2 reads whatever bytes it is given and keeps what it found before
    // they ran out, whether or not more would follow.
    Q_UNUSED(isComplete);
    if (!isReadableKind(pathExtension))
        return std::nullopt;
    const auto properties = readEXIFPropertiesFromBytes(headerBytes);
    if (!properties)
        return std::nullopt;
    // The bytes come from no file on this machine: only the extension takes
    // part (the CR3 maker-note fallback); LibRaw has nothing to open.
    const QString substitutePath = QStringLiteral("camera-header.") + pathExtension;
    return parse(*properties, pathExtension, SourceFile{kestrum::pathExtension(substitutePath), QString()});
}

std::optional<EXIFData::Orientation> readOrientation(const QUrl& fileURL)
{
    if (!fileURL.isLocalFile())
        return std::nullopt;
    const auto properties = filePropertiesOrNothing(fileURL.toLocalFile());
    if (!properties)
        return std::nullopt;
    return orientationFromEXIFValue(exifPropertyOrientationCode(properties->value(keys::orientation)));
}

} // namespace kestrum::EXIFReader
