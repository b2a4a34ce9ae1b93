#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/operations/WorkflowFileSteps.h"
#include "Kestrum/workflow/WorkflowProcessingServices.h"

namespace kestrum {

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeWorkflowApplyIPTC(const WorkflowApplyIPTCStepContext& context,
                                               const MediaOperation& operation, WorkflowOperationState& state,
                                               std::stop_token)
{
    return WorkflowFileSteps::applyIPTC(context, operation, state, WorkflowProcessingServices::standard());
}

} // namespace kestrum
