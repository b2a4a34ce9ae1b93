#pragma once

#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/model/MediaAssetRef.h"

namespace kestrum {

// The EXIF values of one file of an item, with the file's reference.
struct MediaAssetEXIFData {
    MediaAssetRef ref{};
    EXIFData data{};

    friend bool operator==(const MediaAssetEXIFData&, const MediaAssetEXIFData&) = default;
};

} // namespace kestrum
