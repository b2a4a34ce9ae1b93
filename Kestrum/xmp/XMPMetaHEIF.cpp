// The packet of a HEIF-family file. These files are never read or written
// through the XMP toolkit's handlers (nor through a sidecar fallback): their
// whole XMP packet is read from and replaced in the file by the image
// metadata layer, with ExifTool as the writer of last resort.
//
// That layer is not part of this library yet: until it is, a HEIF-family
// file reads as holding no XMP, and writing one fails.

#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPMetaWriteError.h"

namespace kestrum {

std::optional<QString> XMPMeta::readHEIFPacket(const QUrl&) { return std::nullopt; }

void XMPMeta::embedHEIFPacket(const QString&, const QUrl&) { throw XMPMetaWriteError(); }

} // namespace kestrum
