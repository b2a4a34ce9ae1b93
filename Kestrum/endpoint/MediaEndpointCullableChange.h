#pragma once

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/CullableRef.h"

namespace kestrum {

// An item whose identity or files an operation changed: its ref before the
// operation and the item as the endpoint now lists it (a renamed item has a
// new ref).
struct MediaEndpointCullableChange {
    CullableRef originalRef;
    Cullable updatedCullable;

    friend bool operator==(const MediaEndpointCullableChange&, const MediaEndpointCullableChange&) = default;
};

} // namespace kestrum
