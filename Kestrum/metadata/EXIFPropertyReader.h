#pragma once

// Reads the metadata of a still image file with exiv2 into EXIFProperties:
// the EXIF, TIFF, GPS, auxiliary (maker notes, XMP aux), IPTC (star rating)
// and Canon maker-note groups, the pixel size, the orientation and the name
// of the embedded colour profile. Pixels are never decoded.
//
// Nothing comes back when the bytes are no image format exiv2 knows, or when
// reading failed before anything was found; a file damaged further in gives
// what was read before the damage. A file whose structure breaks off where
// the reader would search on without bound (a JPEG whose next marker is not
// where one must be) throws UnreadableMetadataError; such bytes in memory
// give nothing. Only exiv2's own work holds the exiv2 lock (Exiv2Input).

#include "Kestrum/metadata/EXIFProperties.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kestrum {

// Throws UnreadableMetadataError.
std::optional<EXIFProperties> readEXIFProperties(const QString& localPath);

// The same with the file's embedded XMP packet, read in the same pass;
// nothing when the file is no image exiv2 reads. Throws
// UnreadableMetadataError.
struct EXIFPropertiesWithXMPPacket {
    EXIFProperties properties;
    std::optional<QString> xmpPacket; // absent when the file embeds none
};
std::optional<EXIFPropertiesWithXMPPacket> readEXIFPropertiesWithXMPPacket(const QString& localPath);
// The same from the leading bytes of a file (possibly all of it).
std::optional<EXIFProperties> readEXIFPropertiesFromBytes(QByteArrayView bytes);

} // namespace kestrum
