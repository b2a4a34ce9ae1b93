#pragma once

#include "Kestrum/endpoint/MediaEndpointCullableChange.h"
#include "Kestrum/endpoint/MediaEndpointOperationFailure.h"
#include "Kestrum/endpoint/MediaEndpointOperationOutput.h"
#include "Kestrum/endpoint/MediaEndpointOperationWarning.h"
#include "Kestrum/model/CullableRef.h"

#include <vector>

namespace kestrum {

// What an endpoint did for each item of an operation. Every item appears
// once, in `succeeded` (by its ref before the operation) or in `failed`;
// an item skipped under the collision policy `skip` appears only in a
// `skippedCollision` warning. Lists compare in order.
struct MediaEndpointOperationResult {
    std::vector<CullableRef> succeeded;
    std::vector<MediaEndpointOperationFailure> failed;
    std::vector<MediaEndpointOperationWarning> warnings;
    std::vector<MediaEndpointOperationOutput> outputs;
    std::vector<MediaEndpointCullableChange> cullableChanges;

    // Every ref failed with `reason`, in the given order, duplicates kept;
    // the other lists empty. Refuses a whole operation.
    static MediaEndpointOperationResult failingAll(const std::vector<CullableRef>& refs,
                                                   const MediaEndpointOperationFailureReason& reason);

    friend bool operator==(const MediaEndpointOperationResult&, const MediaEndpointOperationResult&) = default;
};

} // namespace kestrum
