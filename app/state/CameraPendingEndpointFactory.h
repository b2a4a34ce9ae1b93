#pragma once

#include "app/state/CameraEndpointFactory.h"

namespace vantrel {

// Makes a CameraPendingEndpoint per camera and keeps its connection flag in
// step with the device.
class CameraPendingEndpointFactory final : public CameraEndpointFactory {
public:
    std::shared_ptr<kestrum::ImageCaptureCameraEndpoint> makeEndpoint(const CameraDevice& device,
                                                                      const QString& deviceIdentifier) override;
    void reconnect(kestrum::ImageCaptureCameraEndpoint& endpoint, const CameraDevice& device) override;
    void markDisconnected(kestrum::ImageCaptureCameraEndpoint& endpoint) override;
};

} // namespace vantrel
