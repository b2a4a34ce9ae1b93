#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// What the kernel tells of one USB device: its serial number and its
// vendor, product and port location, read from sysfs.
struct UsbDeviceIdentity {
    QString serialNumber; // empty when the device has none
    qint32 vendorID = 0;
    qint32 productID = 0;
    // Bus number in the top byte, then one hex digit per hub port from the
    // root on (bus 1, ports 2 then 3: 0x01230000). Buses from 128 on give a
    // negative value.
    qint32 locationID = 0;

    friend bool operator==(const UsbDeviceIdentity&, const UsbDeviceIdentity&) = default;

    // The device with bus number `bus` and device number `device` below the
    // sysfs device folder `devicesFolder` ("/sys/bus/usb/devices"); nothing
    // when no such device is listed or its entry cannot be read.
    static std::optional<UsbDeviceIdentity> read(int bus, int device,
                                                 const QString& devicesFolder = QStringLiteral("/sys/bus/usb/devices"));

    // The location of the sysfs device name "1-2.3"; nothing for a name of
    // another form (root hubs "usb1", interfaces "1-2:1.0").
    static std::optional<qint32> locationFromDeviceName(const QString& name);
};

} // namespace vantrel
