#include "app/state/ConnectedCameraService.h"

#include "app/state/CameraEndpointFactory.h"
#include "app/state/CameraPendingEndpointFactory.h"
#include "platform/CameraDiscovery.h"
#include "platform/GPhotoCameraDiscovery.h"

#include "Kestrum/camera/ImageCaptureCameraEndpoint.h"
#include "Kestrum/core/Logging.h"
#include "Kestrum/core/TextCompare.h"

#include <algorithm>

namespace vantrel {

namespace {

KESTRUM_LOGGING_CATEGORY(lcConnectedCameraService, KESTRUM_LOG_SUBSYSTEM_APP, "ConnectedCameraService")

} // namespace

ConnectedCameraService::ConnectedCameraService(QObject* parent)
    : ConnectedCameraService(std::make_unique<GPhotoCameraDiscovery>(),
                             std::make_unique<CameraPendingEndpointFactory>(), parent)
{
}

ConnectedCameraService::ConnectedCameraService(std::unique_ptr<CameraDiscovery> discovery,
                                               std::unique_ptr<CameraEndpointFactory> endpoints, QObject* parent)
    : QObject(parent), discovery_(std::move(discovery)), endpoints_(std::move(endpoints))
{
    connect(discovery_.get(), &CameraDiscovery::deviceAdded, this, &ConnectedCameraService::deviceAdded);
    connect(discovery_.get(), &CameraDiscovery::deviceRemoved, this, &ConnectedCameraService::deviceRemoved);
    connect(discovery_.get(), &CameraDiscovery::deviceNameChanged, this, &ConnectedCameraService::deviceNameChanged);
}

ConnectedCameraService::~ConnectedCameraService()
{
    // Stop the discovery (and its thread) before the state it reports into goes.
    discovery_.reset();
}

void ConnectedCameraService::startDiscovery()
{
    setAuthorizationStatus(ConnectedCameraAuthorizationStatus::authorized);
    if (authorizationStatus_ != ConnectedCameraAuthorizationStatus::authorized || discovery_->isBrowsing())
        return;
    qCInfo(lcConnectedCameraService, "Starting connected camera discovery");
    discovery_->start();
}

QString ConnectedCameraService::deviceIdentifier(const CameraDevice& device)
{
    const QString uuid = device.uuidText.trimmed();
    if (!uuid.isEmpty())
        return uuid;
    return QStringLiteral("usb-%1-%2-%3").arg(device.usbVendorID).arg(device.usbProductID).arg(device.usbLocationID);
}

QString ConnectedCameraService::logName(const CameraDevice& device) const
{
    return device.name.isEmpty() ? tr("Connected Camera") : device.name;
}

void ConnectedCameraService::deviceAdded(const CameraDevice& device)
{
    if (!device.isCamera)
        return;
    const QString identifier = deviceIdentifier(device);
    qCInfo(lcConnectedCameraService,
           "Camera discovered: device=%s identifier=%s transport=%s mediaFiles=%lld catalogPercent=%lld",
           qUtf8Printable(logName(device)), qUtf8Printable(kestrum::log::privateValue(identifier)),
           qUtf8Printable(device.transportType.isEmpty() ? QStringLiteral("unknown") : device.transportType),
           static_cast<long long>(device.mediaFileCount.value_or(0)),
           static_cast<long long>(device.catalogPercentCompleted));
    std::shared_ptr<kestrum::ImageCaptureCameraEndpoint> endpoint = endpointsByIdentifier_.value(identifier);
    if (endpoint) {
        endpoints_->reconnect(*endpoint, device);
    } else {
        endpoint = endpoints_->makeEndpoint(device, identifier);
        endpointsByIdentifier_.insert(identifier, endpoint);
        emit endpointsByIdentifierChanged();
    }
    publishCamera(device, identifier, endpoint);
}

void ConnectedCameraService::publishCamera(const CameraDevice& device, const QString& identifier,
                                           const std::shared_ptr<kestrum::ImageCaptureCameraEndpoint>& endpoint)
{
    const QString name = device.name.trimmed();
    ConnectedCamera camera{identifier, name.isEmpty() ? tr("Connected Camera") : name,
                           device.systemImage.isEmpty() ? QStringLiteral("camera") : device.systemImage, endpoint};
    const auto existing = std::find_if(cameras_.begin(), cameras_.end(),
                                       [&](const ConnectedCamera& listed) { return listed.id == identifier; });
    if (existing != cameras_.end())
        *existing = std::move(camera);
    else
        cameras_.push_back(std::move(camera));
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const ConnectedCamera& a, const ConnectedCamera& b) {
        return kestrum::localizedStandardLess(a.name, b.name);
    });
    qCDebug(lcConnectedCameraService, "Camera source published: device=%s connectedCameras=%lld",
            qUtf8Printable(logName(device)), static_cast<long long>(cameras_.size()));
    emit camerasChanged();
}

void ConnectedCameraService::deviceRemoved(const CameraDevice& device)
{
    if (!device.isCamera)
        return;
    const QString identifier = deviceIdentifier(device);
    qCInfo(lcConnectedCameraService, "Camera removed: device=%s identifier=%s", qUtf8Printable(logName(device)),
           qUtf8Printable(kestrum::log::privateValue(identifier)));
    if (const auto endpoint = endpointsByIdentifier_.value(identifier))
        endpoints_->markDisconnected(*endpoint);
    const auto removed =
        std::erase_if(cameras_, [&](const ConnectedCamera& camera) { return camera.id == identifier; });
    if (removed > 0)
        emit camerasChanged();
}

void ConnectedCameraService::deviceNameChanged(const CameraDevice& device)
{
    if (!device.isCamera)
        return;
    const QString identifier = deviceIdentifier(device);
    if (const auto endpoint = endpointsByIdentifier_.value(identifier))
        publishCamera(device, identifier, endpoint);
}

void ConnectedCameraService::setAuthorizationStatus(ConnectedCameraAuthorizationStatus status)
{
    if (authorizationStatus_ == status)
        return;
    authorizationStatus_ = status;
    emit authorizationStatusChanged();
}

} // namespace vantrel
