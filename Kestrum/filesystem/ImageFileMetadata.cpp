#include "Kestrum/filesystem/ImageFileMetadata.h"

#include "Kestrum/core/SpecialFile.h"
#include "Kestrum/metadata/EXIFProperties.h"
#include "Kestrum/metadata/EXIFPropertyReader.h"
#include "Kestrum/metadata/EXIFReader.h"
#include "Kestrum/model/PathComponents.h"
#include "Kestrum/xmp/XMPMeta.h"

#include <QFile>
#include <QImageReader>
#include <QSize>
#include <QStringDecoder>
#include <QUrl>

#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kestrum {

namespace {

namespace keys = exifPropertyKeys;

bool isHEIFPath(const QString& path)
{
    const QString extension = pathExtension(path).toLower();
    return extension == u"heic" || extension == u"heif" || extension == u"hif" || extension == u"avif";
}

// What the HEIF container of `path` holds, read without decoding pixels.
struct HEIFContainer {
    bool opens = false;                 // it holds a primary image
    std::optional<QString> xmpPacket;   // its primary image's XMP item, when valid UTF-8
    std::optional<QByteArray> exifTIFF; // its primary image's EXIF item, from the TIFF header on
    QSize pixelSize;                    // of the primary image as stored
};

// The bytes of the metadata item `id` of `handle`; nothing when unreadable.
std::optional<QByteArray> metadataItem(const heif_image_handle* handle, heif_item_id id)
{
    QByteArray bytes(qsizetype(heif_image_handle_get_metadata_size(handle, id)), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle, id, bytes.data()).code != heif_error_Ok)
        return std::nullopt;
    return bytes;
}

// The IDs of the metadata items of `type` ("Exif", "mime") of `handle`.
std::vector<heif_item_id> metadataItems(const heif_image_handle* handle, const char* type)
{
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
    if (count <= 0)
        return {};
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    ids.resize(size_t(std::max(0, heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count))));
    return ids;
}

// The HEIF library finds the XMP item wherever the file stores it; the
// metadata library misses the one ExifTool writes (and what is written
// through ExifTool).
HEIFContainer readHEIFContainer(const QString& path)
{
    HEIFContainer container;
    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
    if (!context ||
        heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code != heif_error_Ok)
        return container;
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return container;
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(primary,
                                                                                        heif_image_handle_release);
    container.opens = true;
    container.pixelSize =
        QSize(heif_image_handle_get_ispe_width(handle.get()), heif_image_handle_get_ispe_height(handle.get()));
    for (const heif_item_id id : metadataItems(handle.get(), "mime")) {
        if (qstrcmp(heif_image_handle_get_metadata_content_type(handle.get(), id), "application/rdf+xml") != 0)
            continue;
        if (const std::optional<QByteArray> bytes = metadataItem(handle.get(), id)) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            QString packet = decoder.decode(*bytes);
            if (!decoder.hasError())
                container.xmpPacket = std::move(packet);
        }
        break;
    }
    for (const heif_item_id id : metadataItems(handle.get(), "Exif")) {
        // The item starts with the big-endian offset of the TIFF header
        // after those four bytes.
        const std::optional<QByteArray> bytes = metadataItem(handle.get(), id);
        if (!bytes || bytes->size() < 4)
            break;
        const quint32 offset = (quint32(quint8(bytes->at(0))) << 24) | (quint32(quint8(bytes->at(1))) << 16) |
                               (quint32(quint8(bytes->at(2))) << 8) | quint32(quint8(bytes->at(3)));
        if (offset <= quint32(bytes->size() - 4))
            container.exifTIFF = bytes->mid(4 + qsizetype(offset));
        break;
    }
    return container;
}

// The properties of an EXIF block (a TIFF header and its directories), read
// as the metadata library reads the EXIF segment of a JPEG.
std::optional<EXIFProperties> propertiesOfEXIF(const QByteArray& tiff, QSize pixelSize)
{
    const QByteArray segment = QByteArray("Exif\0\0", 6) + tiff;
    if (segment.size() + 2 > 0xffff)
        return std::nullopt;
    const quint16 length = quint16(segment.size() + 2);
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe1", 4) + char(length >> 8) + char(length & 0xff) + segment +
                            QByteArray("\xff\xd9", 2);
    std::optional<EXIFProperties> properties = readEXIFPropertiesFromBytes(jpeg);
    if (!properties || (!properties->contains(keys::exifGroup) && !properties->contains(keys::tiffGroup)))
        return std::nullopt;
    if (pixelSize.width() > 0 && pixelSize.height() > 0) {
        properties->insert(keys::pixelWidth, qint64(pixelSize.width()));
        properties->insert(keys::pixelHeight, qint64(pixelSize.height()));
    }
    return properties;
}

} // namespace

std::optional<ImageFileMetadata> ImageFileMetadata::read(const QString& path, bool withEXIF)
{
    // The metadata reader refuses special files itself; the image reader
    // below would block on a pipe, so it is guarded here.
    std::optional<EXIFPropertiesWithXMPPacket> read = readEXIFPropertiesWithXMPPacket(path);
    if (isHEIFPath(path) && !isSpecialFile(path)) {
        // What the metadata library missed of a HEIF file, the HEIF library
        // may find.
        const bool missesEXIF =
            withEXIF &&
            (!read || (!read->properties.contains(keys::exifGroup) && !read->properties.contains(keys::tiffGroup)));
        if (!read || missesEXIF || !read->xmpPacket) {
            const HEIFContainer container = readHEIFContainer(path);
            if (!read && !container.opens)
                return std::nullopt;
            if (!read)
                read = EXIFPropertiesWithXMPPacket{};
            if (!read->xmpPacket)
                read->xmpPacket = container.xmpPacket;
            if (missesEXIF && container.exifTIFF) {
                if (std::optional<EXIFProperties> properties =
                        propertiesOfEXIF(*container.exifTIFF, container.pixelSize))
                    read->properties = std::move(*properties);
            }
        }
    }
    if (!read) {
        if (isSpecialFile(path))
            return std::nullopt;
        // Formats the metadata library does not know may still be images.
        QImageReader reader(path);
        if (!reader.canRead())
            return std::nullopt;
        return ImageFileMetadata{};
    }
    ImageFileMetadata metadata;
    if (withEXIF && !read->properties.isEmpty())
        metadata.exif = EXIFReader::parseProperties(read->properties, pathExtension(path), QUrl::fromLocalFile(path));
    if (read->xmpPacket)
        metadata.embeddedXMP = XMPMeta::initWithData(*read->xmpPacket);
    return metadata;
}

} // namespace kestrum
