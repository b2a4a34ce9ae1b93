#pragma once

#include "Kestrum/endpoint/CreateCullableFailure.h"
#include "Kestrum/endpoint/CreatedCullable.h"
#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"
#include "Kestrum/endpoint/MediaEndpointOperationOutput.h"
#include "Kestrum/endpoint/MediaEndpointOperationWarning.h"

#include <vector>

namespace kestrum {

// What an endpoint did for each create or move request. Every request
// appears once, in `created` or in `failed`; a request skipped under the
// collision policy `skip` appears only in a `skippedCollision` warning
// (subject: the request). Lists compare in order.
struct CreateCullableResult {
    std::vector<CreatedCullable> created;
    std::vector<CreateCullableFailure> failed;
    std::vector<MediaEndpointOperationWarning> warnings;
    std::vector<MediaEndpointOperationOutput> outputs;
    // What the caller should consider changed on the endpoint.
    std::vector<MediaEndpointChangeSignal> endpointChangeSignals;

    friend bool operator==(const CreateCullableResult&, const CreateCullableResult&) = default;
};

} // namespace kestrum
