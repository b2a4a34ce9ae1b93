#pragma once

#include "Kestrum/model/XMPMetadataSource.h"

namespace kestrum {

// One place that contributed to an item's metadata payload.
struct XMPMetadataLayer {
    XMPMetadataSource source;

    friend bool operator==(const XMPMetadataLayer&, const XMPMetadataLayer&) = default;
};

} // namespace kestrum
