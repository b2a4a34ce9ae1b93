#pragma once

#include "Kestrum/model/CreateCullableFailure.h"
#include "Kestrum/model/CreatedCullable.h"
#include "Kestrum/model/MediaEndpointChangeSignal.h"
#include "Kestrum/model/MediaEndpointOperationOutput.h"
#include "Kestrum/model/MediaEndpointOperationWarning.h"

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
