#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/operations/WorkflowFileSteps.h"
#include "Kestrum/workflow/WorkflowProcessingServices.h"

namespace kestrum {

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeWorkflowStripMetadata(const WorkflowStripMetadataStepContext& context,
                                                   const MediaOperation& operation, WorkflowOperationState& state,
                                                   std::stop_token)
{
    return WorkflowFileSteps::stripMetadata(context, operation, state, WorkflowProcessingServices::standard());
}

} // namespace kestrum
