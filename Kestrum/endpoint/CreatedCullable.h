#pragma once

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/CreateCullableRequestID.h"

namespace kestrum {

// A create or move request that produced an item: the item as the endpoint
// now lists it.
struct CreatedCullable {
    CreateCullableRequestID requestID;
    Cullable cullable;

    friend bool operator==(const CreatedCullable&, const CreatedCullable&) = default;
};

} // namespace kestrum
