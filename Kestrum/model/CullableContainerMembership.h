#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointContainerRef.h"

#include <vector>

namespace kestrum {

// The containers that hold one item, in the order the endpoint found them;
// empty (not absent) when the item belongs to none.
struct CullableContainerMembership {
    CullableRef ref;
    std::vector<MediaEndpointContainerRef> containers;

    friend bool operator==(const CullableContainerMembership&, const CullableContainerMembership&) = default;
};

} // namespace kestrum
