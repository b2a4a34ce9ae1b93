#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace vantrel {

// One device as camera discovery reports it.
struct CameraDevice {
    // Where the device is reached now ("usb:001,007", "ptpip:192.168.1.20");
    // changes when the device is plugged in again.
    QString portPath;
    // The name the device gives itself; may be empty or blank.
    QString name;
    // A stable identity of the physical device (its serial number); empty
    // when it has none.
    QString uuidText;
    // The USB vendor and product IDs and the location of its port
    // (bus << 24, then one hex digit per hub port); 0 when not on USB.
    qint32 usbVendorID = 0;
    qint32 usbProductID = 0;
    qint32 usbLocationID = 0;
    // "usb", "ptpip", ...; empty when unknown.
    QString transportType;
    // The name of a symbol image for the device; empty when it has none.
    QString systemImage;
    // False for devices that are only storage (a card reader, a mounted
    // card with camera folders).
    bool isCamera = true;
    // What the device's catalogue knows so far.
    std::optional<qint64> mediaFileCount;
    qint64 catalogPercentCompleted = 0;

    friend bool operator==(const CameraDevice&, const CameraDevice&) = default;
};

} // namespace vantrel

Q_DECLARE_METATYPE(vantrel::CameraDevice)
