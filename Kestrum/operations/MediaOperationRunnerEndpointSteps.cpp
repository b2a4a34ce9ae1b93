#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/endpoint/MutationAttributingMediaEndpoint.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/model/MediaEndpointMutationID.h"
#include "Kestrum/operations/EndpointOperationStepContext.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/UpdateEXIFStepContext.h"
#include "Kestrum/operations/UpdateMetadataStepContext.h"

#include <QCoreApplication>

namespace kestrum {

namespace {

// The operation's id marks the endpoint's change signals as caused by it.
MediaEndpointMutationID mutationID(const MediaOperation& operation)
{
    return MediaEndpointMutationID{operation.id()};
}

MediaEndpointOperationResult perform(const MediaOperation& operation, const MediaEndpointOperation& endpointOperation,
                                     const std::stop_token& stop)
{
    const auto& endpoint = operation.subject().sourceEndpoint();
    if (!endpoint)
        return MediaEndpointOperationResult{};
    if (auto* attributing = dynamic_cast<MutationAttributingMediaEndpoint*>(endpoint.get()))
        return attributing->perform(endpointOperation, mutationID(operation), stop);
    return endpoint->perform(endpointOperation, stop);
}

} // namespace

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeUpdateMetadata(const UpdateMetadataStepContext& context, const MediaOperation& operation,
                                            std::stop_token stop)
{
    const auto& cullable = operation.subject().cullable();
    std::vector<MediaAssetRef> knownAssetRefs;
    knownAssetRefs.reserve(cullable.assets.size());
    for (const auto& asset : cullable.assets)
        knownAssetRefs.push_back(asset.ref);
    MetadataUpdate update{cullable.ref, context.patch(), context.writePolicy(), std::move(knownAssetRefs)};
    const auto result = perform(operation, MediaEndpointOperation::updateMetadata({std::move(update)}), stop);
    return stepResult(result, cullable.ref,
                      QCoreApplication::translate("MediaOperationRunner", "Endpoint did not update metadata"));
}

MediaOperationRunner::StepExecutionResult MediaOperationRunner::executeUpdateEXIF(const UpdateEXIFStepContext& context,
                                                                                  const MediaOperation& operation,
                                                                                  std::stop_token stop)
{
    const auto& cullable = operation.subject().cullable();
    const std::vector<EXIFUpdate> updates{EXIFUpdate{cullable.ref, context.selection(), context.patch()}};
    const auto& endpoint = operation.subject().sourceEndpoint();
    MediaEndpointOperationResult result;
    if (auto* attributing = dynamic_cast<MutationAttributingMediaEndpoint*>(endpoint.get()))
        result = attributing->updateEXIF(updates, mutationID(operation), stop);
    else if (endpoint)
        result = endpoint->updateEXIF(updates, stop);
    return stepResult(result, cullable.ref,
                      QCoreApplication::translate("MediaOperationRunner", "Endpoint did not update EXIF"));
}

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeEndpointOperation(const EndpointOperationStepContext& context,
                                               const MediaOperation& operation, std::stop_token stop)
{
    const auto result = perform(operation, context.operation(), stop);
    return stepResult(result, operation.subject().cullable().ref,
                      QCoreApplication::translate("MediaOperationRunner", "Endpoint did not perform operation"));
}

} // namespace kestrum
