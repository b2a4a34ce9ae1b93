#include "platform/GPhotoCameraDiscovery.h"

#include "platform/CameraScanChanges.h"
#include "platform/GPhotoDriverList.h"
#include "platform/PlatformLoggers.h"
#include "platform/UsbDeviceIdentity.h"

#include <gphoto2/gphoto2-abilities-list.h>
#include <gphoto2/gphoto2-context.h>
#include <gphoto2/gphoto2-list.h>
#include <gphoto2/gphoto2-port-info-list.h>
#include <gphoto2/gphoto2-result.h>

#include <QRegularExpression>

#include <memory>

namespace vantrel {

namespace {

void logGPhotoContextError(GPContext*, const char* text, void*)
{
    qCWarning(lcCameraDiscovery, "Camera discovery: %s", text);
}

QString gphotoTransportName(GPPortType type)
{
    switch (type) {
    case GP_PORT_USB:
    case GP_PORT_USB_SCSI:
    case GP_PORT_USB_DISK_DIRECT:
        return QStringLiteral("usb");
    case GP_PORT_PTPIP:
        return QStringLiteral("ptpip");
    case GP_PORT_DISK:
        return QStringLiteral("disk");
    case GP_PORT_SERIAL:
        return QStringLiteral("serial");
    default:
        return {};
    }
}

// Fills in who the device at a "usb:BBB,DDD" port is.
void addUsbIdentity(CameraDevice& device)
{
    static const QRegularExpression usbPort(QStringLiteral("^usb:(\\d+),(\\d+)$"));
    const auto match = usbPort.match(device.portPath);
    if (!match.hasMatch())
        return;
    const auto identity = UsbDeviceIdentity::read(match.captured(1).toInt(), match.captured(2).toInt());
    if (!identity)
        return;
    device.uuidText = identity->serialNumber;
    device.usbVendorID = identity->vendorID;
    device.usbProductID = identity->productID;
    device.usbLocationID = identity->locationID;
}

} // namespace

GPhotoCameraDiscovery::GPhotoCameraDiscovery(std::chrono::milliseconds scanInterval, QObject* parent)
    : CameraDiscovery(parent), scanInterval_(scanInterval)
{
}

GPhotoCameraDiscovery::~GPhotoCameraDiscovery()
{
    std::jthread thread;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(thread_);
    }
    if (thread.joinable()) {
        thread.request_stop();
        wake_.notify_all();
        thread.join();
    }
}

bool GPhotoCameraDiscovery::isBrowsing() const
{
    std::lock_guard lock(mutex_);
    return thread_.joinable();
}

void GPhotoCameraDiscovery::start()
{
    std::lock_guard lock(mutex_);
    if (thread_.joinable())
        return;
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

std::vector<CameraDevice> GPhotoCameraDiscovery::scanAttachedDevices()
{
    CameraAbilitiesList* drivers = GPhotoDriverList::shared();
    if (!drivers)
        return {};
    std::unique_ptr<GPContext, decltype(&gp_context_unref)> context(gp_context_new(), &gp_context_unref);
    gp_context_set_error_func(context.get(), &logGPhotoContextError, nullptr);

    // The port list names the devices attached at the time it is loaded, so
    // every scan loads it afresh.
    GPPortInfoList* ports = nullptr;
    if (gp_port_info_list_new(&ports) < GP_OK)
        return {};
    std::unique_ptr<GPPortInfoList, decltype(&gp_port_info_list_free)> portsOwner(ports, &gp_port_info_list_free);
    if (const int result = gp_port_info_list_load(ports); result < GP_OK) {
        qCWarning(lcCameraDiscovery, "Listing the camera ports failed: %s", gp_result_as_string(result));
        return {};
    }
    CameraList* found = nullptr;
    if (gp_list_new(&found) < GP_OK)
        return {};
    std::unique_ptr<CameraList, decltype(&gp_list_unref)> foundOwner(found, &gp_list_unref);
    if (const int result = gp_abilities_list_detect(drivers, ports, found, context.get()); result < GP_OK) {
        qCWarning(lcCameraDiscovery, "Detecting cameras failed: %s", gp_result_as_string(result));
        return {};
    }

    std::vector<CameraDevice> devices;
    const int count = gp_list_count(found);
    for (int index = 0; index < count; ++index) {
        const char* name = nullptr;
        const char* path = nullptr;
        if (gp_list_get_name(found, index, &name) < GP_OK || gp_list_get_value(found, index, &path) < GP_OK)
            continue;
        CameraDevice device;
        device.name = QString::fromUtf8(name);
        device.portPath = QString::fromUtf8(path);
        GPPortType type = GP_PORT_NONE;
        GPPortInfo info;
        const int portIndex = gp_port_info_list_lookup_path(ports, path);
        if (portIndex >= 0 && gp_port_info_list_get_info(ports, portIndex, &info) >= GP_OK)
            gp_port_info_get_type(info, &type);
        device.transportType = gphotoTransportName(type);
        device.isCamera = type != GP_PORT_DISK && type != GP_PORT_USB_DISK_DIRECT;
        if (device.transportType == u"usb")
            addUsbIdentity(device);
        else if (type == GP_PORT_PTPIP)
            device.uuidText = device.portPath;
        devices.push_back(std::move(device));
    }
    return devices;
}

void GPhotoCameraDiscovery::run(std::stop_token stop)
{
    std::vector<CameraDevice> known;
    std::mutex waitMutex;
    while (!stop.stop_requested()) {
        std::vector<CameraDevice> attached = scanAttachedDevices();
        const CameraScanChanges changes = CameraScanChanges::between(known, attached);
        known = std::move(attached);
        for (const CameraDevice& device : changes.removed)
            emit deviceRemoved(device);
        for (const CameraDevice& device : changes.added)
            emit deviceAdded(device);
        for (const CameraDevice& device : changes.renamed)
            emit deviceNameChanged(device);
        std::unique_lock lock(waitMutex);
        wake_.wait_for(lock, stop, scanInterval_, [] { return false; });
    }
}

} // namespace vantrel
