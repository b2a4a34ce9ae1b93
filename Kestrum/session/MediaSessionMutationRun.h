#pragma once

#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/operations/MediaOperationRunHandle.h"

#include <future>
#include <memory>
#include <vector>

namespace kestrum {

// The handle of a submitted metadata write: the scheduler's run, the items
// whose pending changes the session shows already, and the result that the
// run's completion yields once the run has ended (it never fails).
// `finished` carries the same result without waiting: it yields the result
// and ends (its readiness callback tells a caller that must not wait); it
// ends without a value only when the session shut down before the run ended.
struct MediaSessionMutationRun {
    MediaOperationRunHandle handle;
    std::vector<CullableRef> optimisticallyUpdatedRefs;
    std::shared_future<MediaEndpointOperationResult> completion;
    std::shared_ptr<ChannelReceiver<MediaEndpointOperationResult>> finished;
};

} // namespace kestrum
