#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/renditions/ImageRenditionPreferences.h"
#include "Kestrum/renditions/ImageRenditionTarget.h"

namespace kestrum {

// A request for one rendition of one item.
struct ImageReadRequest {
    CullableRef cullable;
    ImageRenditionTarget target;
    ImageRenditionPreferences preferences;

    friend bool operator==(const ImageReadRequest&, const ImageReadRequest&) = default;
};

} // namespace kestrum
