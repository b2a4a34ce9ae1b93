#include "Kestrum/xmp/XMPMeta.h"

#include "Kestrum/bridges/XMPBridge.h"
#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/core/SpecialFile.h"
#include "Kestrum/metadata/ExifToolRunner.h"
#include "Kestrum/metadata/Exiv2MetadataRewriter.h"
#include "Kestrum/xmp/XMPMetaWriteError.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

namespace kestrum {
namespace {

QByteArray utf8(QAnyStringView text)
{
    return text.toString().toUtf8();
}

// Takes over a text returned by the bridge.
std::optional<QString> adoptText(char* text)
{
    if (!text)
        return std::nullopt;
    QString result = QString::fromUtf8(text);
    xmpBridgeFreeText(text);
    return result;
}

// The path's extension in lower case; a trailing separator (a folder path)
// does not hide it.
QString pathExtension(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return QFileInfo(path).suffix().toLower();
}

// Where a file's XMP is read and written.
enum class PacketStore {
    // The XMP toolkit's own file handlers.
    toolkit,
    // The whole packet, read and replaced by the image metadata layer. The
    // toolkit's handlers for JPEG, PNG and TIFF reconcile the document with
    // the file's EXIF and IPTC-IIM on every update: what the document lacks
    // is deleted from them (a capture date stamped into EXIF, a city in IIM),
    // and what they import on reading would be written back as copies in the
    // packet. Its WebP handler writes the extended header of a simple WebP
    // over the image data, and refuses the EXIF chunk ExifTool writes.
    imageMetadata,
    // As imageMetadata, with ExifTool as the reader and writer of last
    // resort: exiv2 does not find the XMP item of every HEIF file (for
    // example the one ExifTool writes), and does not write HEIF. These files
    // are never handed to the toolkit's handlers (nor to a sidecar fallback).
    imageMetadataOrExifTool,
};

PacketStore packetStoreOf(const QString& path)
{
    const QString extension = pathExtension(path);
    if (extension == u"heic" || extension == u"heif" || extension == u"hif")
        return PacketStore::imageMetadataOrExifTool;
    if (extension == u"jpg" || extension == u"jpeg" || extension == u"png" || extension == u"tif" ||
        extension == u"tiff" || extension == u"webp")
        return PacketStore::imageMetadata;
    return PacketStore::toolkit;
}

std::optional<QString> readPacket(const QUrl& url, PacketStore store)
{
    if (auto packet = readXMPPacketWithImageIO(url))
        return packet;
    if (store == PacketStore::imageMetadataOrExifTool)
        return readXMPPacketWithExifTool(url);
    return std::nullopt;
}

void embedPacket(const QString& packet, const QUrl& url, PacketStore store)
{
    if (store != PacketStore::imageMetadataOrExifTool) {
        embedXMPWithImageIO(packet, url);
        return;
    }
    try {
        embedXMPWithImageIO(packet, url);
        return;
    } catch (...) {
        // The image metadata layer could not write this file: ExifTool's
        // error, if it fails too, is the one reported.
    }
    embedXMPWithExifTool(packet, url);
}

std::optional<QTimeZone> zoneOf(const XMPBridgeDateTime& date)
{
    if (!date.hasTimeZone)
        return QTimeZone::systemTimeZone();
    const int offset = date.tzSign * (date.tzHour * 3600 + date.tzMinute * 60);
    QTimeZone zone(offset);
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

} // namespace

std::shared_ptr<XMPMeta> XMPMeta::adopt(XMPBridgeMeta* raw)
{
    if (!raw)
        return nullptr;
    return std::shared_ptr<XMPMeta>(new XMPMeta(raw));
}

XMPMeta::~XMPMeta()
{
    xmpBridgeFreeMeta(raw_);
}

std::shared_ptr<XMPMeta> XMPMeta::init()
{
    return adopt(xmpBridgeCreateMeta());
}

std::shared_ptr<XMPMeta> XMPMeta::initWithFilePath(const QString& path)
{
    if (isSpecialFile(path))
        return nullptr;
    const PacketStore store = packetStoreOf(path);
    if (store == PacketStore::toolkit)
        return adopt(xmpBridgeReadFile(QFile::encodeName(path).constData()));
    const std::optional<QString> packet = readPacket(QUrl::fromLocalFile(path), store);
    return packet ? initWithData(*packet) : nullptr;
}

std::shared_ptr<XMPMeta> XMPMeta::initWithData(const QString& packet)
{
    if (packet.isEmpty())
        return nullptr;
    const QByteArray bytes = packet.toUtf8();
    return adopt(xmpBridgeParseMeta(bytes.constData(), bytes.size()));
}

std::optional<QString> XMPMeta::serialize() const
{
    return adoptText(xmpBridgeSerializeMeta(raw_));
}

void XMPMeta::write(const QUrl& destination) const
{
    const QString path = destination.toLocalFile();
    const PacketStore store = packetStoreOf(path);
    if (store == PacketStore::toolkit) {
        if (!xmpBridgeWriteFile(raw_, QFile::encodeName(path).constData()))
            throw XMPMetaWriteError();
        return;
    }
    const std::optional<QString> packet = serialize();
    if (!packet)
        throw XMPMetaWriteError();
    embedPacket(*packet, destination, store);
}

std::int32_t XMPMeta::lastErrorCode()
{
    return xmpBridgeLastErrorCode();
}

std::optional<QString> XMPMeta::lastErrorMessage()
{
    std::optional<QString> message = adoptText(xmpBridgeLastErrorMessage());
    if (message && message->isEmpty())
        return std::nullopt;
    return message;
}

// --- Getters -------------------------------------------------------------------

std::optional<QString> XMPMeta::stringProperty(QAnyStringView ns, QAnyStringView name) const
{
    return adoptText(xmpBridgeGetProperty(raw_, utf8(ns).constData(), utf8(name).constData()));
}

std::optional<bool> XMPMeta::boolProperty(QAnyStringView ns, QAnyStringView name) const
{
    bool value = false;
    if (!xmpBridgeGetBool(raw_, utf8(ns).constData(), utf8(name).constData(), &value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> XMPMeta::intProperty(QAnyStringView ns, QAnyStringView name) const
{
    std::int64_t value = 0;
    if (!xmpBridgeGetInt(raw_, utf8(ns).constData(), utf8(name).constData(), &value))
        return std::nullopt;
    return value;
}

std::optional<double> XMPMeta::doubleProperty(QAnyStringView ns, QAnyStringView name) const
{
    double value = 0;
    if (!xmpBridgeGetDouble(raw_, utf8(ns).constData(), utf8(name).constData(), &value))
        return std::nullopt;
    return value;
}

std::optional<QDateTime> XMPMeta::dateProperty(QAnyStringView ns, QAnyStringView name) const
{
    XMPBridgeDateTime date;
    if (!xmpBridgeGetDate(raw_, utf8(ns).constData(), utf8(name).constData(), &date))
        return std::nullopt;
    if (!date.hasDate || !date.hasTime)
        return std::nullopt;
    const std::optional<QTimeZone> zone = zoneOf(date);
    if (!zone)
        return std::nullopt;
    // Like a lenient calendar, a day past the month's end rolls over.
    const QDate firstOfYear(date.year, 1, 1);
    if (!firstOfYear.isValid())
        return std::nullopt;
    const QDate day = firstOfYear.addMonths(date.month - 1).addDays(date.day - 1);
    const QTime time(date.hour, date.minute, date.second, date.nanoSecond / 1'000'000);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime result(day, time, *zone);
    if (!result.isValid())
        return std::nullopt;
    return result.toUTC();
}

std::optional<QString> XMPMeta::dateStringProperty(QAnyStringView ns, QAnyStringView name) const
{
    return adoptText(xmpBridgeGetDateText(raw_, utf8(ns).constData(), utf8(name).constData()));
}

// --- Setters -------------------------------------------------------------------

bool XMPMeta::setStringProperty(const QString& value, QAnyStringView ns, QAnyStringView name)
{
    return xmpBridgeSetProperty(raw_, utf8(ns).constData(), utf8(name).constData(), value.toUtf8().constData());
}

bool XMPMeta::setBoolProperty(bool value, QAnyStringView ns, QAnyStringView name)
{
    return xmpBridgeSetBool(raw_, utf8(ns).constData(), utf8(name).constData(), value);
}

bool XMPMeta::setIntProperty(std::int64_t value, QAnyStringView ns, QAnyStringView name)
{
    return xmpBridgeSetInt(raw_, utf8(ns).constData(), utf8(name).constData(), value);
}

bool XMPMeta::setDoubleProperty(double value, QAnyStringView ns, QAnyStringView name)
{
    return xmpBridgeSetDouble(raw_, utf8(ns).constData(), utf8(name).constData(), value);
}

bool XMPMeta::setDateProperty(const QDateTime& value, QAnyStringView ns, QAnyStringView name)
{
    if (!value.isValid())
        return false;
    return setDateStringProperty(value.toUTC().toString(Qt::ISODateWithMs), ns, name);
}

bool XMPMeta::setDateStringProperty(const QString& isoText, QAnyStringView ns, QAnyStringView name)
{
    return xmpBridgeSetDate(raw_, utf8(ns).constData(), utf8(name).constData(), isoText.toUtf8().constData());
}

bool XMPMeta::deleteProperty(QAnyStringView ns, QAnyStringView name)
{
    return xmpBridgeDeleteProperty(raw_, utf8(ns).constData(), utf8(name).constData());
}

// --- Arrays --------------------------------------------------------------------

int XMPMeta::arrayCount(QAnyStringView ns, QAnyStringView name) const
{
    return std::max(xmpBridgeCountArrayItems(raw_, utf8(ns).constData(), utf8(name).constData()), 0);
}

std::optional<QStringList> XMPMeta::stringArray(QAnyStringView ns, QAnyStringView name) const
{
    const QByteArray nsText = utf8(ns);
    const QByteArray nameText = utf8(name);
    const std::int32_t count = xmpBridgeCountArrayItems(raw_, nsText.constData(), nameText.constData());
    QStringList values;
    for (std::int32_t index = 1; index <= count; ++index) {
        if (auto value = adoptText(xmpBridgeGetArrayItem(raw_, nsText.constData(), nameText.constData(), index)))
            values.append(*value);
    }
    if (values.isEmpty())
        return std::nullopt;
    return values;
}

bool XMPMeta::appendArrayItem(const QString& value, QAnyStringView ns, QAnyStringView name, XMPArrayKind kind)
{
    return xmpBridgeAppendArrayItem(raw_, utf8(ns).constData(), utf8(name).constData(), value.toUtf8().constData(),
                                    rawValue(kind));
}

bool XMPMeta::appendStructArrayItem(QAnyStringView ns, QAnyStringView name, XMPArrayKind kind)
{
    return xmpBridgeAppendStructItem(raw_, utf8(ns).constData(), utf8(name).constData(), rawValue(kind));
}

bool XMPMeta::setStringArray(const QStringList& values, QAnyStringView ns, QAnyStringView name, XMPArrayKind kind)
{
    if (!deleteProperty(ns, name))
        return false;
    return std::all_of(values.begin(), values.end(),
                       [&](const QString& value) { return appendArrayItem(value, ns, name, kind); });
}

// --- Language alternatives ---------------------------------------------------------

std::vector<XMPLocalizedTextItem> XMPMeta::localizedTextItems(QAnyStringView ns, QAnyStringView name) const
{
    const QByteArray nsText = utf8(ns);
    const QByteArray nameText = utf8(name);
    const std::int32_t count = xmpBridgeCountArrayItems(raw_, nsText.constData(), nameText.constData());
    std::vector<XMPLocalizedTextItem> items;
    for (std::int32_t index = 1; index <= count; ++index) {
        auto value = adoptText(xmpBridgeGetArrayItem(raw_, nsText.constData(), nameText.constData(), index));
        auto language = adoptText(xmpBridgeGetArrayItemQualifier(raw_, nsText.constData(), nameText.constData(), index,
                                                                 XMPNamespace::xml, "lang"));
        if (value && language)
            items.push_back({*language, *value});
    }
    return items;
}

std::optional<QString> XMPMeta::localizedText(QAnyStringView ns, QAnyStringView name, QAnyStringView genericLanguage,
                                              QAnyStringView specificLanguage) const
{
    return adoptText(xmpBridgeGetLocalizedText(raw_, utf8(ns).constData(), utf8(name).constData(),
                                               utf8(genericLanguage).constData(), utf8(specificLanguage).constData()));
}

bool XMPMeta::setLocalizedText(const QString& value, QAnyStringView ns, QAnyStringView name,
                               QAnyStringView genericLanguage, QAnyStringView specificLanguage)
{
    return xmpBridgeSetLocalizedText(raw_, utf8(ns).constData(), utf8(name).constData(),
                                     utf8(genericLanguage).constData(), utf8(specificLanguage).constData(),
                                     value.toUtf8().constData());
}

bool XMPMeta::appendLocalizedTextItem(const QString& value, QAnyStringView ns, QAnyStringView name,
                                      QAnyStringView language)
{
    return xmpBridgeAppendLocalizedTextItem(raw_, utf8(ns).constData(), utf8(name).constData(),
                                            utf8(language).constData(), value.toUtf8().constData());
}

} // namespace kestrum
