#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/operations/WorkflowFileSteps.h"
#include "Kestrum/workflow/WorkflowProcessingServices.h"

namespace kestrum {

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeWorkflowConvertRawToDNG(const WorkflowConvertRawToDNGStepContext& context,
                                                     WorkflowOperationState& state, std::stop_token stop)
{
    return WorkflowFileSteps::convertRawToDNG(context, state, std::move(stop), WorkflowProcessingServices::standard());
}

} // namespace kestrum
