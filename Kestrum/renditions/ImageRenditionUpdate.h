#pragma once

#include "Kestrum/renditions/ImageRendition.h"

namespace kestrum {

// One step of a progressive read: a rendition, and whether it is the last
// one (no better rendition follows).
struct ImageRenditionUpdate {
    ImageRendition rendition;
    bool isFinal;

    friend bool operator==(const ImageRenditionUpdate&, const ImageRenditionUpdate&) = default;
};

} // namespace kestrum
