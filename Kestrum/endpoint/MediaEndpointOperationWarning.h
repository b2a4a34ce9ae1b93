#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationSubject.h"
#include "Kestrum/endpoint/MediaEndpointOperationWarningReason.h"

namespace kestrum {

// One thing that went through differently from the request, and what it
// is about.
struct MediaEndpointOperationWarning {
    MediaEndpointOperationWarning(MediaEndpointOperationSubject subject, MediaEndpointOperationWarningReason reason)
        : subject(std::move(subject)), reason(std::move(reason))
    {
    }
    // About an item of an operation.
    MediaEndpointOperationWarning(CullableRef ref, MediaEndpointOperationWarningReason reason)
        : subject{std::move(ref)}, reason(std::move(reason))
    {
    }
    // About a create or move request.
    MediaEndpointOperationWarning(CreateCullableRequestID requestID, MediaEndpointOperationWarningReason reason)
        : subject{std::move(requestID)}, reason(std::move(reason))
    {
    }

    MediaEndpointOperationSubject subject;
    MediaEndpointOperationWarningReason reason;

    friend bool operator==(const MediaEndpointOperationWarning&, const MediaEndpointOperationWarning&) = default;
};

} // namespace kestrum
