#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/operations/WorkflowFileSteps.h"
#include "Kestrum/workflow/WorkflowProcessingServices.h"

namespace kestrum {

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeWorkflowApplyEXIF(const WorkflowApplyEXIFStepContext& context,
                                               WorkflowOperationState& state, std::stop_token)
{
    return WorkflowFileSteps::applyEXIF(context, state, WorkflowProcessingServices::standard());
}

} // namespace kestrum
