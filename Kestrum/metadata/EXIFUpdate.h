#pragma once

#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaAssetSelection.h"

namespace kestrum {

// One EXIF correction for the selected files of one item.
struct EXIFUpdate {
    CullableRef ref;
    MediaAssetSelection selection;
    EXIFPatch patch;

    friend bool operator==(const EXIFUpdate&, const EXIFUpdate&) = default;
};

} // namespace kestrum
