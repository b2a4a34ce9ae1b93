#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/operations/EndpointOperationStepContext.h"
#include "Kestrum/operations/UpdateEXIFStepContext.h"
#include "Kestrum/operations/UpdateMetadataStepContext.h"

namespace kestrum {

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeUpdateMetadata(const UpdateMetadataStepContext&, const MediaOperation&, std::stop_token)
{
    return StepExecutionResult::failed(QStringLiteral("This step is not available."), false);
}

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeUpdateEXIF(const UpdateEXIFStepContext&, const MediaOperation&, std::stop_token)
{
    return StepExecutionResult::failed(QStringLiteral("This step is not available."), false);
}

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeEndpointOperation(const EndpointOperationStepContext&, const MediaOperation&,
                                               std::stop_token)
{
    // Not available yet in this build: the step ends its operation.
    return StepExecutionResult::failed(QStringLiteral("This step is not available."), false);
}

} // namespace kestrum
