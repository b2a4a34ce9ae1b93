#pragma once

#include <QString>

#include <memory>

namespace kestrum {
class ImageCaptureCameraEndpoint;
}

namespace vantrel {

struct CameraDevice;

// Makes the endpoint of a connected camera and tells it when its device
// goes away and comes back. Called on the GUI thread only.
class CameraEndpointFactory {
public:
    virtual ~CameraEndpointFactory();

    // A new endpoint for `device`, identified as "camera:" + `deviceIdentifier`.
    virtual std::shared_ptr<kestrum::ImageCaptureCameraEndpoint> makeEndpoint(const CameraDevice& device,
                                                                              const QString& deviceIdentifier) = 0;
    // `device` (a new sighting of the endpoint's camera) serves `endpoint` again.
    virtual void reconnect(kestrum::ImageCaptureCameraEndpoint& endpoint, const CameraDevice& device) = 0;
    // The camera of `endpoint` went away.
    virtual void markDisconnected(kestrum::ImageCaptureCameraEndpoint& endpoint) = 0;

protected:
    CameraEndpointFactory() = default;
    CameraEndpointFactory(const CameraEndpointFactory&) = default;
    CameraEndpointFactory& operator=(const CameraEndpointFactory&) = default;
};

} // namespace vantrel
