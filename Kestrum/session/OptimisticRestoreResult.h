#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/sessionmodel/MediaSessionUpdate.h"

#include <unordered_map>

namespace kestrum {

// What restoring optimistically removed items did: the update of the item
// list, and the items the endpoint could not list (their snapshots are kept,
// so a later restore can bring them back).
struct OptimisticRestoreResult {
    MediaSessionUpdate update;
    std::unordered_map<CullableRef, MediaEndpointReadError> failuresByRef;
    friend bool operator==(const OptimisticRestoreResult&, const OptimisticRestoreResult&) = default;
};

} // namespace kestrum
