#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/operations/WorkflowCreateCullableStepContext.h"
#include "Kestrum/workflow/WorkflowOperationState.h"

namespace kestrum {

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeWorkflowCreateCullable(const WorkflowCreateCullableStepContext&, const MediaOperation&,
                                                    WorkflowOperationState&, const IsRunCancelled&, std::stop_token)
{
    // Not available yet in this build: the step ends its operation.
    return StepExecutionResult::failed(QStringLiteral("This step is not available."), false);
}

} // namespace kestrum
