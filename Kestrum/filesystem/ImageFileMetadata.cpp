#include "Kestrum/filesystem/ImageFileMetadata.h"

#include "Kestrum/core/SpecialFile.h"
#include "Kestrum/metadata/EXIFPropertyReader.h"
#include "Kestrum/metadata/EXIFReader.h"
#include "Kestrum/model/PathComponents.h"
#include "Kestrum/xmp/XMPMeta.h"

#include <QImageReader>
#include <QUrl>

namespace kestrum {

std::optional<ImageFileMetadata> ImageFileMetadata::read(const QString& path, bool withEXIF)
{
    // The metadata reader refuses special files itself; the image reader
    // below would block on a pipe, so it is guarded here.
    std::optional<EXIFPropertiesWithXMPPacket> read = readEXIFPropertiesWithXMPPacket(path);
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
