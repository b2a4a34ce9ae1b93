#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/operations/WorkflowFileSteps.h"
#include "Kestrum/workflow/WorkflowProcessingServices.h"

namespace kestrum {

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeWorkflowMaterialize(const WorkflowMaterializeStepContext& context,
                                                 const MediaOperation& operation, WorkflowOperationState& state,
                                                 const IsRunCancelled& isRunCancelled, std::stop_token stop)
{
    return WorkflowFileSteps::materialize(context, operation, state, isRunCancelled, std::move(stop));
}

} // namespace kestrum
