#include "Kestrum/filesystem/ImageFileMetadata.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/SpecialFile.h"
#include "Kestrum/metadata/EXIFProperties.h"
#include "Kestrum/metadata/EXIFPropertyReader.h"
#include "Kestrum/metadata/EXIFReader.h"
#include "Kestrum/metadata/HEIFMetadataBlocks.h"
#include "Kestrum/metadata/UnreadableMetadataError.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/xmp/XMPMeta.h"

#include <QFile>
#include <QImageReader>
#include <QSize>
#include <QStringDecoder>
#include <QUrl>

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

} // namespace

std::optional<ImageFileMetadata> ImageFileMetadata::read(const QString& path, bool withEXIF)
{
    // The metadata reader refuses special files itself; the image reader
    // below would block on a pipe, so it is guarded here.
    std::optional<EXIFPropertiesWithXMPPacket> read;
    try {
        read = readEXIFPropertiesWithXMPPacket(path);
    } catch (const UnreadableMetadataError& error) {
        // Of a format the image reader knows as well, and no better read by it.
        qCWarning(lcMediaEndpoint, "%s", qUtf8Printable(error.message()));
        return std::nullopt;
    }
    if (!read && isHEIFPath(path) && !isSpecialFile(path)) {
        // A HEIF file the metadata library cannot open at all may still be
        // one the HEIF library reads.
        const HEIFMetadataBlocks heif = HEIFMetadataBlocks::readFile(path);
        if (!heif.opens)
            return std::nullopt;
        read = EXIFPropertiesWithXMPPacket{};
        if (!heif.exif.isEmpty())
            read->properties = readEXIFPropertiesFromBytes(heif.exif).value_or(EXIFProperties{});
        if (heif.pixelSize.isValid()) {
            read->properties.insert(keys::pixelWidth, qint64(heif.pixelSize.width()));
            read->properties.insert(keys::pixelHeight, qint64(heif.pixelSize.height()));
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString packet = decoder.decode(heif.xmp);
        if (!heif.xmp.isEmpty() && !decoder.hasError())
            read->xmpPacket = std::move(packet);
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
