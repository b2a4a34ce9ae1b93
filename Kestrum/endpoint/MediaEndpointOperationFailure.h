#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationFailureReason.h"
#include "Kestrum/model/CullableRef.h"

namespace kestrum {

// One item an operation failed for, by its ref before the operation.
struct MediaEndpointOperationFailure {
    CullableRef ref;
    MediaEndpointOperationFailureReason reason;

    friend bool operator==(const MediaEndpointOperationFailure&, const MediaEndpointOperationFailure&) = default;
};

} // namespace kestrum
