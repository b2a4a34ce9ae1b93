#pragma once

#include "Kestrum/core/OptionSet.h"

namespace kestrum {

// What may be done with a container of an endpoint. No hash, no coded form.
struct MediaEndpointContainerCapabilities : OptionSet<MediaEndpointContainerCapabilities> {
    using OptionSet::OptionSet;

    static const MediaEndpointContainerCapabilities addToContainer;      // add items already on the endpoint
    static const MediaEndpointContainerCapabilities removeFromContainer; // take items out without deleting them
    static const MediaEndpointContainerCapabilities createCullables;     // copy, move or import new items into it
};

inline constexpr MediaEndpointContainerCapabilities MediaEndpointContainerCapabilities::addToContainer(1);
inline constexpr MediaEndpointContainerCapabilities MediaEndpointContainerCapabilities::removeFromContainer(2);
inline constexpr MediaEndpointContainerCapabilities MediaEndpointContainerCapabilities::createCullables(4);

} // namespace kestrum
