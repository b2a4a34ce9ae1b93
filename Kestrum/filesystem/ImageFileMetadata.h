#pragma once

#include "Kestrum/metadata/EXIFData.h"

#include <QString>

#include <memory>
#include <optional>

namespace kestrum {

class XMPMeta;

// What the details reader takes from one image file without decoding its
// pixels: its EXIF values and its embedded XMP, read in one pass.
struct ImageFileMetadata {
    std::optional<EXIFData> exif;         // absent when the file records none
    std::shared_ptr<XMPMeta> embeddedXMP; // null when the file embeds none (or it does not parse)

    // The metadata of the image at `path`; nothing when the file does not
    // open as an image or its structure is broken (UnreadableMetadataError). Without `withEXIF` only the embedded XMP
    // is taken (no EXIF parsing, no RAW library).
    static std::optional<ImageFileMetadata> read(const QString& path, bool withEXIF = true);
};

} // namespace kestrum
