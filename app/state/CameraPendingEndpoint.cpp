#include "app/state/CameraPendingEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpointContainerNode.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/operations/IngestMaterializationError.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"

namespace vantrel {

using namespace kestrum;

namespace {

MediaEndpointOperationFailureReason cameraPendingWriteRefusal()
{
    return MediaEndpointOperationFailureReason::unsupportedOperation(
        QStringLiteral("The camera's contents cannot be changed"));
}

} // namespace

CameraPendingEndpoint::CameraPendingEndpoint(const QString& deviceIdentifier)
    : deviceIdentifier_(deviceIdentifier), id_{QStringLiteral("camera:") + deviceIdentifier}
{
}

MediaEndpointID CameraPendingEndpoint::id() const
{
    return id_;
}

MediaEndpointKind CameraPendingEndpoint::kind() const
{
    return MediaEndpointKind::camera;
}

MediaEndpointCapabilities CameraPendingEndpoint::capabilities() const
{
    return {};
}

void CameraPendingEndpoint::requireOwnRef(const CullableRef& ref) const
{
    if (ref.endpointID != id_)
        throw MediaEndpointReadError::wrongEndpoint();
}

std::vector<Cullable> CameraPendingEndpoint::loadCullables(std::stop_token stop)
{
    checkCancellation(stop);
    throw MediaEndpointReadError::unsupported();
}

std::vector<MediaEndpointContainerNode> CameraPendingEndpoint::loadContainerNodes(std::stop_token stop)
{
    checkCancellation(stop);
    throw MediaEndpointReadError::unsupported();
}

std::optional<CullableDetails> CameraPendingEndpoint::loadDetails(const CullableRef& ref, ImageAssetPreference,
                                                                  std::stop_token stop)
{
    checkCancellation(stop);
    requireOwnRef(ref);
    throw MediaEndpointReadError::unsupported();
}

std::optional<ImageRendition> CameraPendingEndpoint::loadImages(const ImageReadRequest& request, std::stop_token stop)
{
    checkCancellation(stop);
    requireOwnRef(request.cullable);
    throw MediaEndpointReadError::unsupported();
}

MediaEndpointOperationResult CameraPendingEndpoint::updateEXIF(const std::vector<EXIFUpdate>& updates, std::stop_token)
{
    std::vector<CullableRef> refs;
    for (const EXIFUpdate& update : updates)
        refs.push_back(update.ref);
    return MediaEndpointOperationResult::failingAll(refs, cameraPendingWriteRefusal());
}

MediaEndpointOperationResult CameraPendingEndpoint::perform(const MediaEndpointOperation& operation, std::stop_token)
{
    return MediaEndpointOperationResult::failingAll(operation.cullableRefs(), cameraPendingWriteRefusal());
}

CreateCullableResult CameraPendingEndpoint::createCullables(const std::vector<CreateCullableRequest>& requests,
                                                            std::stop_token)
{
    CreateCullableResult result;
    for (const CreateCullableRequest& request : requests)
        result.failed.push_back(CreateCullableFailure{request.id(), cameraPendingWriteRefusal()});
    return result;
}

QUrl CameraPendingEndpoint::materializeOriginals(const std::vector<MediaAsset>&, const Cullable& cullable, const QUrl&,
                                                 WorkflowExtensionCaseOption, std::stop_token stop)
{
    checkCancellation(stop);
    if (cullable.ref.endpointID != id_)
        throw IngestMaterializationError::wrongEndpoint(cullable.ref, id_);
    throw MediaEndpointReadError::unsupported();
}

} // namespace vantrel
