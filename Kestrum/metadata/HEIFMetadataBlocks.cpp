#include "Kestrum/metadata/HEIFMetadataBlocks.h"

#include <QFile>

#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <vector>

namespace kestrum {

namespace {

using Context = std::unique_ptr<heif_context, void (*)(heif_context*)>;
using Handle = std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)>;

QByteArray metadataBlock(const heif_image_handle* handle, heif_item_id id)
{
    const size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size == 0 || size > size_t(64) * 1024 * 1024)
        return {};
    QByteArray block(qsizetype(size), '\0');
    if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return {};
    return block;
}

// An EXIF item starts with the 32-bit big-endian offset of the TIFF header
// within the rest of the item (past an "Exif\0\0" marker, say).
QByteArray tiffData(const QByteArray& item)
{
    if (item.size() < 4)
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(item.constData());
    const quint32 offset = quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
    if (offset > quint32(item.size() - 4))
        return {};
    const QByteArray tiff = item.mid(4 + qsizetype(offset));
    if (tiff.size() < 8 || !(tiff.startsWith("II*\0") || tiff.startsWith("MM\0*")))
        return {};
    return tiff;
}

bool isXMPItem(const heif_image_handle* handle, heif_item_id id)
{
    const char* contentType = heif_image_handle_get_metadata_content_type(handle, id);
    return contentType && std::strcmp(contentType, "application/rdf+xml") == 0;
}

HEIFMetadataBlocks blocksOf(heif_context* context)
{
    HEIFMetadataBlocks blocks;
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context, &primary).code != heif_error_Ok || !primary)
        return blocks;
    const Handle handle(primary, heif_image_handle_release);
    blocks.opens = true;
    const QSize stored(heif_image_handle_get_ispe_width(handle.get()), heif_image_handle_get_ispe_height(handle.get()));
    if (stored.width() > 0 && stored.height() > 0)
        blocks.pixelSize = stored;

    const int count = heif_image_handle_get_number_of_metadata_blocks(handle.get(), nullptr);
    if (count <= 0)
        return blocks;
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    const int listed = heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), nullptr, ids.data(), count);
    for (int n = 0; n < listed; ++n) {
        const char* type = heif_image_handle_get_metadata_type(handle.get(), ids[size_t(n)]);
        if (!type)
            continue;
        if (blocks.exif.isEmpty() && std::strcmp(type, "Exif") == 0)
            blocks.exif = tiffData(metadataBlock(handle.get(), ids[size_t(n)]));
        else if (blocks.xmp.isEmpty() && std::strcmp(type, "mime") == 0 && isXMPItem(handle.get(), ids[size_t(n)]))
            blocks.xmp = metadataBlock(handle.get(), ids[size_t(n)]);
    }
    return blocks;
}

} // namespace

HEIFMetadataBlocks HEIFMetadataBlocks::readFile(const QString& localPath)
{
    const Context context(heif_context_alloc(), heif_context_free);
    if (!context)
        return {};
    const QByteArray path = QFile::encodeName(localPath);
    if (heif_context_read_from_file(context.get(), path.constData(), nullptr).code != heif_error_Ok)
        return {};
    return blocksOf(context.get());
}

HEIFMetadataBlocks HEIFMetadataBlocks::readBytes(QByteArrayView bytes)
{
    const Context context(heif_context_alloc(), heif_context_free);
    if (!context || bytes.isEmpty())
        return {};
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), size_t(bytes.size()), nullptr).code !=
        heif_error_Ok)
        return {};
    return blocksOf(context.get());
}

} // namespace kestrum
