#pragma once

#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/VideoMetadata.h"

namespace kestrum {

// What one read of a video file gives: its EXIF-style capture data and its
// technical facts.
struct VideoMetadataReadResult {
    EXIFData exif{};
    VideoMetadata video{};

    friend bool operator==(const VideoMetadataReadResult&, const VideoMetadataReadResult&) = default;
};

} // namespace kestrum
