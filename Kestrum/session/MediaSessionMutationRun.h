#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/operations/MediaOperationRunHandle.h"

#include <future>
#include <vector>

namespace kestrum {

// The handle of a submitted metadata write: the scheduler's run, the items
// whose pending changes the session shows already, and the result that the
// run's completion yields once the run has ended (it never fails).
struct MediaSessionMutationRun {
    MediaOperationRunHandle handle;
    std::vector<CullableRef> optimisticallyUpdatedRefs;
    std::shared_future<MediaEndpointOperationResult> completion;
};

} // namespace kestrum
