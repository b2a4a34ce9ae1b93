#include "app/state/CameraPendingEndpointFactory.h"

#include "app/state/CameraPendingEndpoint.h"

namespace vantrel {

std::shared_ptr<kestrum::ImageCaptureCameraEndpoint>
CameraPendingEndpointFactory::makeEndpoint(const CameraDevice&, const QString& deviceIdentifier)
{
    return std::make_shared<CameraPendingEndpoint>(deviceIdentifier);
}

void CameraPendingEndpointFactory::reconnect(kestrum::ImageCaptureCameraEndpoint& endpoint, const CameraDevice&)
{
    if (auto* pending = dynamic_cast<CameraPendingEndpoint*>(&endpoint))
        pending->setConnected(true);
}

void CameraPendingEndpointFactory::markDisconnected(kestrum::ImageCaptureCameraEndpoint& endpoint)
{
    if (auto* pending = dynamic_cast<CameraPendingEndpoint*>(&endpoint))
        pending->setConnected(false);
}

} // namespace vantrel
