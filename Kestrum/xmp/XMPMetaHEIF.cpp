// The packet of a HEIF-family file. These files are never read or written
// through the XMP toolkit's handlers (nor through a sidecar fallback): their
// whole XMP packet is read from and replaced in the file by the image
// metadata layer, with ExifTool as the writer of last resort.

#include "Kestrum/metadata/ExifToolRunner.h"
#include "Kestrum/metadata/Exiv2MetadataRewriter.h"
#include "Kestrum/xmp/XMPMeta.h"

namespace kestrum {

std::optional<QString> XMPMeta::readHEIFPacket(const QUrl& url)
{
    // exiv2 does not find the XMP item of every HEIF file (for example the
    // one ExifTool writes); ExifTool reads them all.
    if (auto packet = readXMPPacketWithImageIO(url))
        return packet;
    return readXMPPacketWithExifTool(url);
}

void XMPMeta::embedHEIFPacket(const QString& packet, const QUrl& url)
{
    try {
        embedXMPWithImageIO(packet, url);
        return;
    } catch (...) {
        // The image metadata layer could not write this file (exiv2 does not
        // write HEIF): ExifTool's error, if it fails too, is the one reported.
    }
    embedXMPWithExifTool(packet, url);
}

} // namespace kestrum
