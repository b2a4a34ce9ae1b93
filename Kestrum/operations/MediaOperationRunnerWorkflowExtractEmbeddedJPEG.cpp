#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/operations/WorkflowFileSteps.h"
#include "Kestrum/workflow/WorkflowProcessingServices.h"

namespace kestrum {

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeWorkflowExtractEmbeddedJPEG(const MediaOperation& operation, WorkflowOperationState& state,
                                                         std::stop_token stop)
{
    return WorkflowFileSteps::extractEmbeddedJPEG(operation, state, std::move(stop),
                                                  WorkflowProcessingServices::standard());
}

} // namespace kestrum
