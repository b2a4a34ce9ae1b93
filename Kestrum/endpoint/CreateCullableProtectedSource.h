#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaAssetSelection.h"

namespace kestrum {

// Files a creation must never overwrite: the selected files of an item.
struct CreateCullableProtectedSource {
    CullableRef cullable;
    MediaAssetSelection selection;

    friend bool operator==(const CreateCullableProtectedSource&, const CreateCullableProtectedSource&) = default;
};

} // namespace kestrum
