#pragma once

#include "Kestrum/metadata/VideoMetadata.h"
#include "Kestrum/model/MediaAssetRef.h"

namespace kestrum {

// The video facts of one file of an item, with the file's reference.
struct MediaAssetVideoMetadata {
    MediaAssetRef ref{};
    VideoMetadata data{};

    friend bool operator==(const MediaAssetVideoMetadata&, const MediaAssetVideoMetadata&) = default;
};

} // namespace kestrum
