#pragma once

#include "Kestrum/metadata/MediaAssetEXIFData.h"
#include "Kestrum/model/CullableRef.h"

#include <vector>

namespace kestrum {

// The per-file EXIF values of one item, one entry per file, in order.
struct CullableEXIFData {
    CullableRef ref{};
    std::vector<MediaAssetEXIFData> assets{};

    friend bool operator==(const CullableEXIFData&, const CullableEXIFData&) = default;
};

} // namespace kestrum
