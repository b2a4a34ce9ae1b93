#include "platform/CameraScanChanges.h"

#include <gtest/gtest.h>

using vantrel::CameraDevice;
using vantrel::CameraScanChanges;

namespace {

CameraDevice scannedCamera(const QString& port, const QString& name)
{
    CameraDevice device;
    device.portPath = port;
    device.name = name;
    return device;
}

std::vector<QString> scannedPorts(const std::vector<CameraDevice>& devices)
{
    std::vector<QString> ports;
    for (const CameraDevice& device : devices)
        ports.push_back(device.portPath + "=" + device.name);
    return ports;
}

} // namespace

TEST(CameraScanChanges, MatchesDevicesByPort)
{
    struct Case {
        const char* label;
        std::vector<CameraDevice> before;
        std::vector<CameraDevice> after;
        std::vector<QString> removed;
        std::vector<QString> added;
        std::vector<QString> renamed;
    };
    const CameraDevice r5 = scannedCamera("usb:001,004", "EOS R5");
    const CameraDevice a7 = scannedCamera("usb:001,006", "a7 IV");
    const Case cases[] = {
        {"nothing attached", {}, {}, {}, {}, {}},
        {"first scan", {}, {r5, a7}, {}, {"usb:001,004=EOS R5", "usb:001,006=a7 IV"}, {}},
        {"unchanged", {r5, a7}, {r5, a7}, {}, {}, {}},
        {"unplugged", {r5, a7}, {a7}, {"usb:001,004=EOS R5"}, {}, {}},
        // Plugged in again, the device gets a new device number.
        {"replugged",
         {r5},
         {scannedCamera("usb:001,009", "EOS R5")},
         {"usb:001,004=EOS R5"},
         {"usb:001,009=EOS R5"},
         {}},
        {"renamed", {r5, a7}, {scannedCamera("usb:001,004", "Studio R5"), a7}, {}, {}, {"usb:001,004=Studio R5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto changes = CameraScanChanges::between(c.before, c.after);
        EXPECT_EQ(scannedPorts(changes.removed), c.removed);
        EXPECT_EQ(scannedPorts(changes.added), c.added);
        EXPECT_EQ(scannedPorts(changes.renamed), c.renamed);
        EXPECT_EQ(changes.isEmpty(), c.removed.empty() && c.added.empty() && c.renamed.empty());
    }
}
