#include "Kestrum/metadata/Exiv2EXIFWriter.h"

#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/Exiv2ImageRewrite.h"
#include "Kestrum/metadata/Exiv2MetadataRewriter.h"
#include "Kestrum/metadata/FileReplacement.h"
#include "Kestrum/metadata/ImageIOEXIFWriterError.h"
#include "Kestrum/model/PathText.h"

#include <QSet>
#include <QTimeZone>

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kestrum {

namespace {

using Kind = ImageIOEXIFWriterError::Kind;

[[noreturn]] void refuse(const char* fieldName)
{
    throw ImageIOEXIFWriterError(Kind::unsupportedField, QString::fromLatin1(fieldName));
}

// The path extensions the EXIF writer accepts, built once.
const QSet<QString>& supportedExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("jpg"), QStringLiteral("jpeg")};
    return extensions;
}

// One tag as the EXIF data and the XMP name it.
struct TagPath {
    const char* exifKey;
    const char* xmpKey;
};

void eraseAll(Exiv2::ExifData& exif, const char* key)
{
    const Exiv2::ExifKey exifKey(key);
    for (auto it = exif.findKey(exifKey); it != exif.end(); it = exif.findKey(exifKey))
        exif.erase(it);
}

void eraseAll(Exiv2::XmpData& xmp, const char* key)
{
    const Exiv2::XmpKey xmpKey(key);
    for (auto it = xmp.findKey(xmpKey); it != xmp.end(); it = xmp.findKey(xmpKey))
        xmp.erase(it);
}

void removeTags(Exiv2::ExifData& exif, Exiv2::XmpData& xmp, std::initializer_list<TagPath> tags)
{
    for (const TagPath& tag : tags) {
        eraseAll(exif, tag.exifKey);
        eraseAll(xmp, tag.xmpKey);
    }
}

void setTag(Exiv2::ExifData& exif, const char* key, const Exiv2::Value& value)
{
    eraseAll(exif, key);
    exif.add(Exiv2::ExifKey(key), &value);
}

void setText(Exiv2::ExifData& exif, const char* key, const QString& text)
{
    setTag(exif, key, Exiv2::AsciiValue(text.toStdString()));
}

void setRationals(Exiv2::ExifData& exif, const char* key, std::initializer_list<Exiv2::URational> values)
{
    Exiv2::URationalValue value;
    value.value_.assign(values.begin(), values.end());
    setTag(exif, key, value);
}

// `value` as a fraction with `denominator`, rounded half away from zero;
// nothing when it is negative, not finite, or too large for the numerator.
std::optional<Exiv2::URational> unsignedRational(double value, std::uint32_t denominator)
{
    const double scaled = value * double(denominator);
    if (!std::isfinite(scaled) || scaled < 0 || scaled > double(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    const double rounded = std::round(scaled);
    if (rounded > double(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    return Exiv2::URational{std::uint32_t(rounded), denominator};
}

// A coordinate's magnitude as degrees, minutes and seconds (to a
// ten-thousandth of a second); nothing when it is not finite or too large.
std::optional<std::array<Exiv2::URational, 3>> degreesMinutesSeconds(double coordinate)
{
    const double magnitude = std::fabs(coordinate);
    constexpr std::int64_t unitsPerSecond = 10000;
    constexpr std::int64_t unitsPerDegree = 3600 * unitsPerSecond;
    if (!std::isfinite(magnitude) || magnitude > double(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    const auto units = std::int64_t(std::llround(magnitude * double(unitsPerDegree)));
    const std::int64_t degrees = units / unitsPerDegree;
    const std::int64_t rest = units % unitsPerDegree;
    if (degrees > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    return std::array<Exiv2::URational, 3>{
        Exiv2::URational{std::uint32_t(degrees), 1},
        Exiv2::URational{std::uint32_t(rest / (60 * unitsPerSecond)), 1},
        Exiv2::URational{std::uint32_t(rest % (60 * unitsPerSecond)), std::uint32_t(unitsPerSecond)},
    };
}

// The EXIF date text ("yyyy:MM:dd HH:mm:ss") of `date` as a wall-clock time
// in `zone`, or in the machine's zone without one; nothing for an invalid
// date or a year outside 0 to 9999.
std::optional<QString> exifDateText(const QDateTime& date, const std::optional<FixedOffsetTimeZone>& zone)
{
    if (!date.isValid())
        return std::nullopt;
    // The zone's wall clock, read off a UTC date shifted by the offset: this
    // also serves offsets beyond the range of Qt's own fixed zones.
    const QDateTime wallClock = zone ? date.toUTC().addSecs(zone->secondsFromGMT) : date.toLocalTime();
    if (!wallClock.isValid() || wallClock.date().year() < 0 || wallClock.date().year() > 9999)
        return std::nullopt;
    return wallClock.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

void applyCaptureDate(const EXIFPatchValue<QDateTime>& field, const std::optional<QString>& utcOffset,
                      Exiv2::ExifData& exif, Exiv2::XmpData& xmp)
{
    if (field.isDelete()) {
        removeTags(exif, xmp,
                   {{"Exif.Photo.DateTimeOriginal", "Xmp.photoshop.DateCreated"},
                    {"Exif.Photo.DateTimeDigitized", "Xmp.xmp.CreateDate"},
                    {"Exif.Image.DateTime", "Xmp.xmp.ModifyDate"},
                    {"Exif.Photo.OffsetTimeOriginal", "Xmp.exifEX.OffsetTimeOriginal"},
                    {"Exif.Photo.OffsetTimeDigitized", "Xmp.exifEX.OffsetTimeDigitized"},
                    {"Exif.Photo.OffsetTime", "Xmp.exifEX.OffsetTime"}});
        // An offset without its date would give the next date written by
        // another program a zone it never had.
        for (const char* key : {"Xmp.exif.OffsetTimeOriginal", "Xmp.exif.OffsetTimeDigitized", "Xmp.exif.OffsetTime"})
            eraseAll(xmp, key);
        return;
    }
    if (!field.isSet())
        return;
    const std::optional<FixedOffsetTimeZone> zone = utcOffset ? timeZoneFromOffsetText(*utcOffset) : std::nullopt;
    const auto text = exifDateText(field.value(), zone);
    if (!text)
        refuse("DateTimeOriginal");
    setText(exif, "Exif.Photo.DateTimeOriginal", *text);
    setText(exif, "Exif.Photo.DateTimeDigitized", *text);
    setText(exif, "Exif.Image.DateTime", *text);
    if (utcOffset) {
        setText(exif, "Exif.Photo.OffsetTimeOriginal", *utcOffset);
    } else {
        eraseAll(exif, "Exif.Photo.OffsetTimeOriginal");
        eraseAll(xmp, "Xmp.exifEX.OffsetTimeOriginal");
        eraseAll(xmp, "Xmp.exif.OffsetTimeOriginal");
    }
}

void applyGPS(const EXIFPatchValue<EXIFGPS>& field, Exiv2::ExifData& exif, Exiv2::XmpData& xmp)
{
    if (field.isDelete()) {
        removeTags(exif, xmp,
                   {{"Exif.GPSInfo.GPSLatitude", "Xmp.exif.GPSLatitude"},
                    {"Exif.GPSInfo.GPSLatitudeRef", "Xmp.exif.GPSLatitudeRef"},
                    {"Exif.GPSInfo.GPSLongitude", "Xmp.exif.GPSLongitude"},
                    {"Exif.GPSInfo.GPSLongitudeRef", "Xmp.exif.GPSLongitudeRef"},
                    {"Exif.GPSInfo.GPSAltitude", "Xmp.exif.GPSAltitude"},
                    {"Exif.GPSInfo.GPSAltitudeRef", "Xmp.exif.GPSAltitudeRef"}});
        return;
    }
    if (!field.isSet())
        return;
    const EXIFGPS& gps = field.value();
    const auto latitude = degreesMinutesSeconds(gps.latitude);
    if (!latitude)
        refuse("GPSLatitude");
    setRationals(exif, "Exif.GPSInfo.GPSLatitude", {(*latitude)[0], (*latitude)[1], (*latitude)[2]});
    setText(exif, "Exif.GPSInfo.GPSLatitudeRef", gps.latitude >= 0 ? QStringLiteral("N") : QStringLiteral("S"));
    const auto longitude = degreesMinutesSeconds(gps.longitude);
    if (!longitude)
        refuse("GPSLongitude");
    setRationals(exif, "Exif.GPSInfo.GPSLongitude", {(*longitude)[0], (*longitude)[1], (*longitude)[2]});
    setText(exif, "Exif.GPSInfo.GPSLongitudeRef", gps.longitude >= 0 ? QStringLiteral("E") : QStringLiteral("W"));
    if (gps.altitude) {
        const auto altitude = unsignedRational(std::fabs(*gps.altitude), 1000);
        if (!altitude)
            refuse("GPSAltitude");
        setRationals(exif, "Exif.GPSInfo.GPSAltitude", {*altitude});
        Exiv2::DataValue reference(Exiv2::unsignedByte);
        reference.read(*gps.altitude < 0 ? "1" : "0");
        setTag(exif, "Exif.GPSInfo.GPSAltitudeRef", reference);
    }
}

void applyText(const EXIFPatchValue<QString>& field, TagPath tag, Exiv2::ExifData& exif, Exiv2::XmpData& xmp)
{
    if (field.isDelete())
        removeTags(exif, xmp, {tag});
    else if (field.isSet())
        setText(exif, tag.exifKey, field.value());
}

void applyISO(const EXIFPatchValue<qint64>& field, Exiv2::ExifData& exif, Exiv2::XmpData& xmp)
{
    if (field.isDelete()) {
        removeTags(exif, xmp, {{"Exif.Photo.ISOSpeedRatings", "Xmp.exif.ISOSpeedRatings"}});
        return;
    }
    if (!field.isSet())
        return;
    // The tag holds 16-bit numbers.
    if (field.value() < 0 || field.value() > std::numeric_limits<std::uint16_t>::max())
        refuse("ISO");
    setTag(exif, "Exif.Photo.ISOSpeedRatings", Exiv2::UShortValue(std::uint16_t(field.value())));
}

void applyRational(const EXIFPatchValue<double>& field, TagPath tag, std::uint32_t denominator, const char* fieldName,
                   Exiv2::ExifData& exif, Exiv2::XmpData& xmp)
{
    if (field.isDelete()) {
        removeTags(exif, xmp, {tag});
        return;
    }
    if (!field.isSet())
        return;
    const auto value = unsignedRational(field.value(), denominator);
    if (!value)
        refuse(fieldName);
    setRationals(exif, tag.exifKey, {*value});
}

void applyOrientation(const EXIFPatchValue<EXIFOrientation>& field, Exiv2::ExifData& exif, Exiv2::XmpData& xmp)
{
    if (field.isDelete()) {
        removeTags(exif, xmp, {{"Exif.Image.Orientation", "Xmp.tiff.Orientation"}});
        return;
    }
    if (!field.isSet())
        return;
    const auto value = std::uint16_t(exifValue(field.value()));
    setTag(exif, "Exif.Image.Orientation", Exiv2::UShortValue(value));
    // An XMP orientation left behind would contradict the new one.
    const auto xmpOrientation = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
    if (xmpOrientation != xmp.end())
        xmpOrientation->setValue(std::to_string(value));
}

void applyUserComment(const EXIFPatchValue<QString>& field, Exiv2::ExifData& exif, Exiv2::XmpData& xmp)
{
    if (field.isDelete()) {
        removeTags(exif, xmp, {{"Exif.Photo.UserComment", "Xmp.exif.UserComment"}});
        return;
    }
    if (!field.isSet())
        return;
    const QString& text = field.value();
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    // The charset prefix is always given, so that a comment that itself
    // starts with "charset=" is stored as written.
    Exiv2::CommentValue comment;
    comment.read((ascii ? std::string("charset=Ascii ") : std::string("charset=Unicode ")) + text.toStdString());
    setTag(exif, "Exif.Photo.UserComment", comment);
}

} // namespace

std::optional<FixedOffsetTimeZone> timeZoneFromOffsetText(QStringView text)
{
    if (text.size() != 6)
        return std::nullopt;
    for (const qsizetype digit : {1, 2, 4, 5}) {
        if (text[digit] < u'0' || text[digit] > u'9')
            return std::nullopt;
    }
    if (text.mid(1, 2).toInt() > 23)
        return std::nullopt;
    return CaptureTimestamp{QDateTime(), text.toString()}.timeZone();
}

void applyEXIFPatchToImageMetadata(const EXIFPatch& patch, const std::optional<QString>& utcOffset,
                                   Exiv2::ExifData& exif, Exiv2::XmpData& xmp)
{
    applyCaptureDate(patch.dateTimeOriginal, utcOffset, exif, xmp);
    applyGPS(patch.gps, exif, xmp);
    applyText(patch.camera.make, {"Exif.Image.Make", "Xmp.tiff.Make"}, exif, xmp);
    applyText(patch.camera.model, {"Exif.Image.Model", "Xmp.tiff.Model"}, exif, xmp);
    applyText(patch.camera.lensMake, {"Exif.Photo.LensMake", "Xmp.exifEX.LensMake"}, exif, xmp);
    applyText(patch.camera.lensModel, {"Exif.Photo.LensModel", "Xmp.exifEX.LensModel"}, exif, xmp);
    applyISO(patch.camera.iso, exif, xmp);
    applyRational(patch.camera.focalLength, {"Exif.Photo.FocalLength", "Xmp.exif.FocalLength"}, 1000, "FocalLength",
                  exif, xmp);
    applyRational(patch.camera.fNumber, {"Exif.Photo.FNumber", "Xmp.exif.FNumber"}, 1000000, "FNumber", exif, xmp);
    applyRational(patch.camera.exposureTime, {"Exif.Photo.ExposureTime", "Xmp.exif.ExposureTime"}, 1000000,
                  "ExposureTime", exif, xmp);
    applyOrientation(patch.orientation, exif, xmp);
    applyUserComment(patch.userComment, exif, xmp);
}

void writeEXIFWithImageIO(const EXIFPatch& patch, const QUrl& file, const std::optional<QString>& utcOffset)
{
    if (!supportedExtensions().contains(pathExtension(file.toLocalFile()).toLower()))
        throw ImageIOEXIFWriterError(Kind::unsupportedFormat);

    Exiv2ImageRewrite rewrite;
    rewrite.file = file;
    rewrite.temporaryFile = temporarySiblingURL(file, QStringLiteral("jpg"));
    rewrite.checkFormat = [](const Exiv2::Image& image) {
        if (image.imageType() != Exiv2::ImageType::jpeg)
            throw ImageIOEXIFWriterError(Kind::unreadableSource);
    };
    rewrite.edit = [&](Exiv2::Image& image) {
        applyEXIFPatchToImageMetadata(patch, utcOffset, image.exifData(), image.xmpData());
    };
    rewrite.writeFailureFallback = QStringLiteral("Unknown error");
    rewrite.perform();
}

void writeHEIFOrientationWithImageIO(EXIFOrientation orientation, const QUrl& file)
{
    ImageMetadataRewriteOptions options;
    options.orientation = orientation;
    rewriteImageMetadata(file, options);
}

} // namespace kestrum
