#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationFailureReason.h"
#include "Kestrum/model/CreateCullableRequestID.h"

namespace kestrum {

// A create or move request that did not produce an item, and why.
struct CreateCullableFailure {
    CreateCullableRequestID requestID;
    MediaEndpointOperationFailureReason reason;

    friend bool operator==(const CreateCullableFailure&, const CreateCullableFailure&) = default;
};

} // namespace kestrum
