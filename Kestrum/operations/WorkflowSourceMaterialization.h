#pragma once

#include "Kestrum/workflow/MaterializedWorkflowItem.h"

#include <memory>
#include <stop_token>

namespace kestrum {

class MediaEndpoint;
class WorkflowMaterializeStepContext;
struct Cullable;

// Carries out a materialise step: the context's materialiser makes the
// item's files local, every output gets the context's role, and a second
// materialisation (when asked for) appends its outputs with its own role.
// The result uses the source files read only only when both did, and its
// cleanup releases the second, then the first. When the second call fails, what the first made is
// released before the error goes on to the caller.
MaterializedWorkflowItem materializeWorkflowSource(const WorkflowMaterializeStepContext& context,
                                                   const Cullable& cullable,
                                                   const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                                   std::stop_token stop);

} // namespace kestrum
