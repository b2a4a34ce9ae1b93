#pragma once

#include "Kestrum/model/MediaEndpointID.h"

namespace kestrum {

// One node of an endpoint's container tree; `rawValue` is the endpoint's own
// form. A node that holds items also carries a MediaEndpointContainerRef.
// Not hashed, not ordered, not coded.
struct MediaEndpointContainerNodeRef {
    MediaEndpointID endpointID;
    QString rawValue;

    friend bool operator==(const MediaEndpointContainerNodeRef&, const MediaEndpointContainerNodeRef&) = default;
};

} // namespace kestrum
