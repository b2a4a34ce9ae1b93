#include "Kestrum/metadata/EXIFPropertyReader.h"

#include "Kestrum/core/SpecialFile.h"
#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/metadata/Exiv2Input.h"
#include "Kestrum/metadata/HEIFMetadataBlocks.h"
#include "Kestrum/metadata/ICCProfileDescription.h"
#include "Kestrum/metadata/UnreadableMetadataError.h"
#include "Kestrum/model/PathText.h"

#include <QScopeGuard>

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kestrum {

namespace {

namespace keys = exifPropertyKeys;

struct TagMapping {
    std::string_view exiv2Key;
    QLatin1StringView key;
};

// One property filled from the first of several tags that the file holds.
struct PreferredTags {
    QLatin1StringView key;
    std::initializer_list<std::string_view> exiv2Keys;
};

constexpr TagMapping exifTags[] = {
    {"Exif.Photo.DateTimeOriginal", keys::dateTimeOriginal},
    {"Exif.Photo.DateTimeDigitized", keys::dateTimeDigitized},
    {"Exif.Photo.OffsetTime", keys::offsetTime},
    {"Exif.Photo.OffsetTimeOriginal", keys::offsetTimeOriginal},
    {"Exif.Photo.OffsetTimeDigitized", keys::offsetTimeDigitized},
    {"Exif.Photo.SubSecTimeOriginal", keys::subsecTimeOriginal},
    {"Exif.Photo.LensModel", keys::lensModel},
    {"Exif.Photo.LensMake", keys::lensMake},
    {"Exif.Photo.FNumber", keys::fNumber},
    {"Exif.Photo.ISOSpeed", keys::isoSpeed},
    {"Exif.Photo.RecommendedExposureIndex", keys::recommendedExposureIndex},
    {"Exif.Photo.ApertureValue", keys::apertureValue},
    {"Exif.Photo.FocalLength", keys::focalLength},
    {"Exif.Photo.FocalLengthIn35mmFilm", keys::focalLenIn35mmFilm},
    {"Exif.Photo.ExposureTime", keys::exposureTime},
    {"Exif.Photo.ExposureBiasValue", keys::exposureBiasValue},
    {"Exif.Photo.ExposureProgram", keys::exposureProgram},
    {"Exif.Photo.MeteringMode", keys::meteringMode},
    {"Exif.Photo.Flash", keys::flash},
    {"Exif.Photo.WhiteBalance", keys::whiteBalance},
    {"Exif.Photo.ColorSpace", keys::colorSpace},
    {"Exif.Photo.PixelXDimension", keys::pixelXDimension},
    {"Exif.Photo.PixelYDimension", keys::pixelYDimension},
    {"Exif.Photo.UserComment", keys::userComment},
    {"Exif.Photo.BodySerialNumber", keys::bodySerialNumber},
};
constexpr std::string_view isoSpeedRatingsTag = "Exif.Photo.ISOSpeedRatings";

constexpr TagMapping tiffTags[] = {
    {"Exif.Image.DateTime", keys::dateTime},
    {"Exif.Image.Make", keys::make},
    {"Exif.Image.Model", keys::model},
    {"Exif.Image.Software", keys::software},
    {"Exif.Image.Orientation", keys::orientation},
};
constexpr std::string_view orientationTag = "Exif.Image.Orientation";

constexpr TagMapping gpsTags[] = {
    {"Exif.GPSInfo.GPSLatitudeRef", keys::latitudeRef},
    {"Exif.GPSInfo.GPSLongitudeRef", keys::longitudeRef},
    {"Exif.GPSInfo.GPSAltitude", keys::altitude},
    {"Exif.GPSInfo.GPSAltitudeRef", keys::altitudeRef},
};
// Degrees, minutes and seconds, read into decimal degrees.
constexpr TagMapping gpsCoordinateTags[] = {
    {"Exif.GPSInfo.GPSLatitude", keys::latitude},
    {"Exif.GPSInfo.GPSLongitude", keys::longitude},
};

// Lens and body serial number as the XMP aux namespace or the maker notes
// record them; the first present tag wins.
const PreferredTags auxTags[] = {
    {keys::lensModel, {"Xmp.aux.Lens", "Exif.Canon.LensModel", "Exif.OlympusEq.LensModel", "Exif.Panasonic.LensType"}},
    {keys::serialNumber,
     {"Xmp.aux.SerialNumber", "Exif.Canon.SerialNumber", "Exif.Nikon3.SerialNumber", "Exif.OlympusEq.SerialNumber",
      "Exif.Fujifilm.SerialNumber", "Exif.Pentax.SerialNumber"}},
};

const PreferredTags iptcTags[] = {
    {keys::starRating, {"Xmp.xmp.Rating", "Exif.Image.Rating"}},
};

constexpr TagMapping makerCanonTags[] = {
    {"Exif.Canon.FirmwareVersion", keys::firmwareVersion},
};

// Every tag the groups above read, so that one pass over the file's
// metadata picks them out.
const std::unordered_set<std::string_view>& wantedTags()
{
    static const std::unordered_set<std::string_view> wanted = [] {
        std::unordered_set<std::string_view> tags{isoSpeedRatingsTag};
        for (const auto& m : exifTags)
            tags.insert(m.exiv2Key);
        for (const auto& m : tiffTags)
            tags.insert(m.exiv2Key);
        for (const auto& m : gpsTags)
            tags.insert(m.exiv2Key);
        for (const auto& m : gpsCoordinateTags)
            tags.insert(m.exiv2Key);
        for (const auto& m : makerCanonTags)
            tags.insert(m.exiv2Key);
        for (const auto& p : auxTags)
            tags.insert(p.exiv2Keys.begin(), p.exiv2Keys.end());
        for (const auto& p : iptcTags)
            tags.insert(p.exiv2Keys.begin(), p.exiv2Keys.end());
        return tags;
    }();
    return wanted;
}

// The values of the wanted tags a file holds; the first of duplicates wins.
class FoundTags {
public:
    FoundTags(const Exiv2::ExifData& exif, const Exiv2::XmpData& xmp)
    {
        for (const auto& datum : exif)
            add(datum.key(), datum);
        for (const auto& datum : xmp)
            add(datum.key(), datum);
    }

    const Exiv2::Value* value(std::string_view exiv2Key) const
    {
        const auto it = values_.find(exiv2Key);
        return it == values_.end() ? nullptr : it->second;
    }

private:
    void add(const std::string& exiv2Key, const Exiv2::Metadatum& datum)
    {
        const auto wanted = wantedTags().find(exiv2Key);
        if (wanted == wantedTags().end() || datum.count() == 0 || values_.count(*wanted))
            return;
        values_.emplace(*wanted, &datum.value());
    }

    std::unordered_map<std::string_view, const Exiv2::Value*> values_;
};

QString textUpToNul(const std::string& bytes)
{
    const auto nul = bytes.find('\0');
    return QString::fromStdString(nul == std::string::npos ? bytes : bytes.substr(0, nul));
}

// A rational as a double; nothing for a zero denominator.
template <typename Pair> std::optional<double> rationalValue(const Pair& r)
{
    if (r.second == 0)
        return std::nullopt;
    return double(r.first) / double(r.second);
}

// Element `n` of a numeric value: integers as qint64, rationals and reals
// as double; an invalid QVariant where there is no number.
QVariant numberAt(const Exiv2::Value& value, long n)
{
    switch (value.typeId()) {
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
    case Exiv2::unsignedLongLong:
    case Exiv2::signedLongLong:
    case Exiv2::tiffIfd:
    case Exiv2::tiffIfd8:
        return QVariant::fromValue(qint64(value.toLong(n)));
    case Exiv2::unsignedRational:
        if (const auto* v = dynamic_cast<const Exiv2::URationalValue*>(&value)) {
            if (const auto r = rationalValue(v->value_.at(std::size_t(n))))
                return *r;
        }
        return {};
    case Exiv2::signedRational:
        if (const auto* v = dynamic_cast<const Exiv2::RationalValue*>(&value)) {
            if (const auto r = rationalValue(v->value_.at(std::size_t(n))))
                return *r;
        }
        return {};
    case Exiv2::tiffFloat:
        return double(value.toFloat(n));
    case Exiv2::tiffDouble:
        if (const auto* v = dynamic_cast<const Exiv2::DoubleValue*>(&value))
            return v->value_.at(std::size_t(n));
        return double(value.toFloat(n));
    default:
        return {};
    }
}

// A tag's value in the keyed form: texts as QString, single numbers as
// qint64 or double, several numbers as a list; raw bytes give nothing.
QVariant propertyValue(const Exiv2::Value& value)
{
    // A user comment is stored as undefined bytes behind a character-set
    // header; its value object decodes it.
    if (const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&value))
        return textUpToNul(comment->comment());
    switch (value.typeId()) {
    case Exiv2::asciiString:
    case Exiv2::string:
    case Exiv2::xmpText:
        return textUpToNul(value.toString());
    default:
        break;
    }
    const long count = value.count();
    if (count == 1)
        return numberAt(value, 0);
    QVariantList list;
    for (long n = 0; n < count; ++n) {
        QVariant number = numberAt(value, n);
        if (!number.isValid())
            return {};
        list.append(std::move(number));
    }
    return list.isEmpty() ? QVariant() : QVariant(list);
}

// A text form of serial numbers and lens names that maker notes record as
// numbers.
QVariant auxValue(const Exiv2::Value& value)
{
    const QVariant v = propertyValue(value);
    if (v.typeId() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    return v;
}

// Degrees, minutes and seconds (as many as are there) in decimal degrees.
QVariant coordinateValue(const Exiv2::Value& value)
{
    double degrees = 0;
    double scale = 1;
    const long count = std::min(value.count(), 3L);
    if (count == 0)
        return {};
    for (long n = 0; n < count; ++n) {
        const QVariant part = numberAt(value, n);
        if (part.typeId() != QMetaType::Double && part.typeId() != QMetaType::LongLong)
            return {};
        degrees += part.toDouble() / scale;
        scale *= 60;
    }
    return degrees;
}

void insertIfValid(QVariantMap& map, QLatin1StringView key, QVariant value)
{
    if (value.isValid())
        map.insert(key, std::move(value));
}

void addGroup(EXIFProperties& properties, QLatin1StringView group, QVariantMap map)
{
    if (!map.isEmpty())
        properties.insert(group, std::move(map));
}

template <std::size_t N> QVariantMap mappedGroup(const FoundTags& found, const TagMapping (&table)[N])
{
    QVariantMap map;
    for (const auto& m : table) {
        if (const auto* value = found.value(m.exiv2Key))
            insertIfValid(map, m.key, propertyValue(*value));
    }
    return map;
}

template <std::size_t N>
void addPreferred(QVariantMap& map, const FoundTags& found, const PreferredTags (&table)[N],
                  QVariant (*convert)(const Exiv2::Value&))
{
    for (const auto& p : table) {
        for (const auto exiv2Key : p.exiv2Keys) {
            if (const auto* value = found.value(exiv2Key)) {
                insertIfValid(map, p.key, convert(*value));
                break;
            }
        }
    }
}

EXIFProperties propertiesOf(Exiv2::Image& image)
{
    const FoundTags found(image.exifData(), image.xmpData());
    EXIFProperties properties;

    if (image.pixelWidth() > 0 && image.pixelHeight() > 0) {
        properties.insert(keys::pixelWidth, qint64(image.pixelWidth()));
        properties.insert(keys::pixelHeight, qint64(image.pixelHeight()));
    }
    if (const auto* value = found.value(orientationTag))
        insertIfValid(properties, keys::orientation, propertyValue(*value));
    if (image.iccProfileDefined()) {
        const Exiv2::DataBuf* icc = image.iccProfile();
        const auto name =
            iccProfileDescription(QByteArrayView(reinterpret_cast<const char*>(icc->pData_), qsizetype(icc->size_)));
        if (name)
            properties.insert(keys::profileName, *name);
    }

    QVariantMap exif = mappedGroup(found, exifTags);
    if (const auto* iso = found.value(isoSpeedRatingsTag)) {
        // A list whatever the count, as readers of this key expect.
        QVariant ratings = propertyValue(*iso);
        if (ratings.isValid() && ratings.typeId() != QMetaType::QVariantList)
            ratings = QVariantList{ratings};
        insertIfValid(exif, keys::isoSpeedRatings, std::move(ratings));
    }
    addGroup(properties, keys::exifGroup, std::move(exif));

    addGroup(properties, keys::tiffGroup, mappedGroup(found, tiffTags));

    QVariantMap gps = mappedGroup(found, gpsTags);
    for (const auto& m : gpsCoordinateTags) {
        if (const auto* value = found.value(m.exiv2Key))
            insertIfValid(gps, m.key, coordinateValue(*value));
    }
    addGroup(properties, keys::gpsGroup, std::move(gps));

    QVariantMap aux;
    addPreferred(aux, found, auxTags, auxValue);
    addGroup(properties, keys::exifAuxGroup, std::move(aux));

    QVariantMap iptc;
    addPreferred(iptc, found, iptcTags, propertyValue);
    addGroup(properties, keys::iptcGroup, std::move(iptc));

    addGroup(properties, keys::makerCanonGroup, mappedGroup(found, makerCanonTags));
    return properties;
}

// Where a HEIF file's EXIF and XMP items can be read again, through libheif.
using HEIFBlocksReader = std::function<HEIFMetadataBlocks()>;

// Fills in the EXIF and XMP that exiv2 missed in a HEIF-family file from the
// items libheif finds. Call inside withExiv2().
void addMissedHEIFMetadata(Exiv2::Image& image, const HEIFMetadataBlocks& blocks)
{
    if (image.exifData().empty() && !blocks.exif.isEmpty()) {
        try {
            Exiv2::ExifParser::decode(image.exifData(), reinterpret_cast<const Exiv2::byte*>(blocks.exif.constData()),
                                      uint32_t(blocks.exif.size()));
        } catch (const std::exception&) {
            image.exifData().clear();
        }
    }
    if (image.xmpData().empty() && image.xmpPacket().empty() && !blocks.xmp.isEmpty()) {
        try {
            image.setXmpPacket(blocks.xmp.toStdString());
        } catch (const std::exception&) {
            image.clearXmpPacket();
            image.xmpData().clear();
        }
    }
}

// Reads the image's metadata. A read that fails part-way (a damaged or
// truncated file, the leading bytes of a file) keeps what was decoded
// before the failure, when that is anything at all. The exiv2 lock is held
// only while exiv2 works: not while libheif reads the file again.
std::optional<EXIFProperties> readImage(const Exiv2Input& input, const HEIFBlocksReader& readHEIFBlocks,
                                        std::optional<QString>* xmpPacket = nullptr)
{
    Exiv2::Image::AutoPtr image;
    // exiv2's objects are destroyed under its lock, too.
    const auto releaseImage = qScopeGuard([&] {
        if (image.get())
            withExiv2([&] { image.reset(); });
    });
    bool complete = true;
    const bool isBMFF = withExiv2([&] {
        try {
            image = Exiv2::ImageFactory::open(Exiv2::BasicIo::AutoPtr(input.io().release()));
        } catch (const std::exception&) {
            return false;
        }
        if (!image.get())
            return false;
        try {
            image->readMetadata();
        } catch (const std::exception&) {
            complete = false;
        }
        return image->imageType() == Exiv2::ImageType::bmff;
    });
    if (!image.get())
        return std::nullopt;
    // HEIF files (not other media files of the same box structure, such as
    // CR3) are read again by libheif.
    HEIFMetadataBlocks heif;
    if (isBMFF && readHEIFBlocks)
        heif = readHEIFBlocks();

    std::optional<EXIFProperties> properties;
    withExiv2([&] {
        try {
            if (heif.opens)
                addMissedHEIFMetadata(*image, heif);
            EXIFProperties read = propertiesOf(*image);
            if (heif.pixelSize.isValid()) {
                read.insert(keys::pixelWidth, qint64(heif.pixelSize.width()));
                read.insert(keys::pixelHeight, qint64(heif.pixelSize.height()));
            }
            if (complete || !read.isEmpty())
                properties = std::move(read);
            if (properties && xmpPacket) {
                const std::string packet = storedXMPPacket(*image);
                if (!packet.empty())
                    *xmpPacket = QString::fromUtf8(packet);
            }
        } catch (const std::exception&) {
        }
        image.reset();
    });
    return properties;
}

// The input of the file at `localPath`; throws when its structure is broken.
Exiv2Input fileInput(const QString& localPath)
{
    Exiv2Input input = Exiv2Input::ofFile(localPath);
    if (input.isUnreadable())
        throw UnreadableMetadataError(UnreadableMetadataError::Kind::brokenStructure, lastPathComponent(localPath));
    return input;
}

} // namespace

std::optional<EXIFProperties> readEXIFProperties(const QString& localPath)
{
    if (localPath.isEmpty() || isSpecialFile(localPath))
        return std::nullopt;
    const Exiv2Input input = fileInput(localPath);
    return readImage(input, [&] { return HEIFMetadataBlocks::readFile(localPath); });
}

std::optional<EXIFPropertiesWithXMPPacket> readEXIFPropertiesWithXMPPacket(const QString& localPath)
{
    if (localPath.isEmpty() || isSpecialFile(localPath))
        return std::nullopt;
    const Exiv2Input input = fileInput(localPath);
    std::optional<QString> packet;
    std::optional<EXIFProperties> properties = readImage(
        input, [&] { return HEIFMetadataBlocks::readFile(localPath); }, &packet);
    if (!properties)
        return std::nullopt;
    return EXIFPropertiesWithXMPPacket{std::move(*properties), std::move(packet)};
}

std::optional<EXIFProperties> readEXIFPropertiesFromBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const Exiv2Input input = Exiv2Input::ofBytes(bytes);
    if (input.isUnreadable())
        return std::nullopt;
    return readImage(input, [&] { return HEIFMetadataBlocks::readBytes(bytes); });
}

} // namespace kestrum
