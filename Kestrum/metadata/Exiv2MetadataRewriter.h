#pragma once

// Rewriting a file's metadata in-process (over exiv2, without re-encoding
// the image data), replacing its XMP with a packet, and reading its XMP
// packet. See Exiv2ImageRewrite.h for the formats written: JPEG, PNG, WebP
// and plain TIFF; RAW and HEIF files are refused with `unsupportedFormat`,
// and callers fall back to ExifTool for them.

#include "Kestrum/metadata/EXIFOrientation.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kestrum {

// What a rewrite changes; the rest of the file's metadata is kept as it is.
struct ImageMetadataRewriteOptions {
    // Stored as the file's EXIF orientation (and as the XMP orientation
    // when the file's XMP carries one).
    std::optional<EXIFOrientation> orientation{};
    // Replaces the file's XMP with this packet, written as it is: the
    // packet's properties take the place of the file's XMP, they are not
    // merged into it. The file's EXIF and IPTC are kept.
    std::optional<QString> xmpPacket{};

    friend bool operator==(const ImageMetadataRewriteOptions&, const ImageMetadataRewriteOptions&) = default;
};

// Rewrites `file` with `options` through a sibling temporary file named
// ".vantrel-<UUID>." followed by the file's extension (the dot is there
// even when the extension is empty), which then replaces the file. Throws
// ImageIOEXIFWriterError (`unsupportedFormat` for RAW and HEIF files and
// formats exiv2 does not write, `unreadableSource`, `unavailableMetadata`,
// `cannotCreateDestination`, `writeFailed` — "HEIF metadata write failed"
// when the failure has no text of its own) or
// std::filesystem::filesystem_error from the replacement. On any failure the
// file is unchanged and no temporary file is left.
void rewriteImageMetadata(const QUrl& file, const ImageMetadataRewriteOptions& options);

// Replaces the XMP of `file` with `packet`. A packet that does not parse as
// XMP (the empty text included) gives `unavailableMetadata` and leaves the
// file unchanged; otherwise as rewriteImageMetadata.
void embedXMPWithImageIO(const QString& packet, const QUrl& file);

// The XMP packet stored in `file`, as its text; absent when the file cannot
// be opened or read, holds no XMP, or its packet is not valid UTF-8. Reads
// every format exiv2 reads, RAW and HEIF included.
std::optional<QString> readXMPPacketWithImageIO(const QUrl& file);

} // namespace kestrum
