#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/operations/WorkflowApplyEXIFStepContext.h"
#include "Kestrum/workflow/WorkflowOperationState.h"

namespace kestrum {

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeWorkflowApplyEXIF(const WorkflowApplyEXIFStepContext&, WorkflowOperationState&,
                                               std::stop_token)
{
    // Not available yet in this build: the step ends its operation.
    return StepExecutionResult::failed(QStringLiteral("This step is not available."), false);
}

} // namespace kestrum
