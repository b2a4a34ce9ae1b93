#pragma once

#include "app/state/ConnectedCameraAuthorizationStatus.h"
#include "app/state/MediaSourceSelection.h"

#include <QHash>
#include <QObject>

#include <memory>
#include <vector>

namespace kestrum {
class ImageCaptureCameraEndpoint;
}

namespace vantrel {

class CameraDiscovery;
class CameraEndpointFactory;
struct CameraDevice;

using CameraEndpointsByIdentifier = QHash<QString, std::shared_ptr<kestrum::ImageCaptureCameraEndpoint>>;

// The cameras connected to this machine, published for the sidebar, the
// ingest window and camera sources. Keeps one endpoint per physical device
// for as long as it lives, so a tab that has a camera open sees the same
// endpoint come back when the camera is plugged in again. Lives on the GUI
// thread; the discovery reports reach it queued.
class ConnectedCameraService : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::ConnectedCamera> cameras READ cameras NOTIFY camerasChanged)
    Q_PROPERTY(vantrel::ConnectedCameraAuthorizationStatus authorizationStatus READ authorizationStatus NOTIFY
                   authorizationStatusChanged)
    Q_PROPERTY(vantrel::CameraEndpointsByIdentifier endpointsByIdentifier READ endpointsByIdentifier NOTIFY
                   endpointsByIdentifierChanged)

public:
    // Discovers cameras through libgphoto2; their endpoints cannot read the
    // cameras' contents yet.
    explicit ConnectedCameraService(QObject* parent = nullptr);
    ConnectedCameraService(std::unique_ptr<CameraDiscovery> discovery, std::unique_ptr<CameraEndpointFactory> endpoints,
                           QObject* parent = nullptr);
    ~ConnectedCameraService() override;

    // Sorted by name in the file browser's order; cameras with equal names
    // keep the order they were published in.
    const std::vector<ConnectedCamera>& cameras() const { return cameras_; }
    ConnectedCameraAuthorizationStatus authorizationStatus() const { return authorizationStatus_; }
    // Every endpoint made so far, by device identifier; entries are never removed.
    const CameraEndpointsByIdentifier& endpointsByIdentifier() const { return endpointsByIdentifier_; }

    // Starts discovery unless it runs already.
    void startDiscovery();

    // The device's identity: its UUID text trimmed, or when that is empty
    // "usb-" + vendor + "-" + product + "-" + location ID (signed decimals).
    static QString deviceIdentifier(const CameraDevice& device);

signals:
    void camerasChanged();
    void authorizationStatusChanged();
    void endpointsByIdentifierChanged();

private:
    void deviceAdded(const CameraDevice& device);
    void deviceRemoved(const CameraDevice& device);
    void deviceNameChanged(const CameraDevice& device);
    void publishCamera(const CameraDevice& device, const QString& identifier,
                       const std::shared_ptr<kestrum::ImageCaptureCameraEndpoint>& endpoint);
    void setAuthorizationStatus(ConnectedCameraAuthorizationStatus status);
    QString logName(const CameraDevice& device) const;

    std::unique_ptr<CameraDiscovery> discovery_;
    std::unique_ptr<CameraEndpointFactory> endpoints_;
    std::vector<ConnectedCamera> cameras_;
    ConnectedCameraAuthorizationStatus authorizationStatus_ = ConnectedCameraAuthorizationStatus::authorized;
    CameraEndpointsByIdentifier endpointsByIdentifier_;
};

} // namespace vantrel
