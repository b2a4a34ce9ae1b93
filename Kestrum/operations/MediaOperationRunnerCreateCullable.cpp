#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/operations/CreateCullableStepContext.h"

namespace kestrum {

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeCreateCullable(const CreateCullableStepContext&, const MediaOperation&,
                                            const IsRunCancelled& isRunCancelled, std::stop_token stop)
{
    // A cancellation may have arrived since the runner's own check.
    if (isCancelled(isRunCancelled, stop))
        return StepExecutionResult::cancelled();
    return StepExecutionResult::failed(QStringLiteral("This step is not available."), false);
}

} // namespace kestrum
