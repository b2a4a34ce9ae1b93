#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "Kestrum/workflow/WorkflowOperationState.h"

namespace kestrum {

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeWorkflowMaterialize(const WorkflowMaterializeStepContext&, const MediaOperation&,
                                                 WorkflowOperationState&, const IsRunCancelled&, std::stop_token)
{
    // Not available yet in this build: the step ends its operation.
    return StepExecutionResult::failed(QStringLiteral("This step is not available."), false);
}

} // namespace kestrum
