#include "platform/UsbDeviceIdentity.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using vantrel::UsbDeviceIdentity;

TEST(UsbDeviceIdentity, LocationPacksTheBusAndOneHexDigitPerPort)
{
    struct Case {
        QString name;
        std::optional<qint32> expected;
    };
    const Case cases[] = {
        {"1-2", 0x01200000},
        {"1-2.3", 0x01230000},
        {"3-1.4.2", 0x03142000},
        {"2-1.2.3.4.5.6", 0x02123456},
        // The top bit of the bus makes the signed value negative.
        {"200-1", static_cast<qint32>(0xC8100000u)},
        {"usb1", std::nullopt},
        {"1-2:1.0", std::nullopt},
        {"1-16", std::nullopt},
        {"1-1.1.1.1.1.1.1", std::nullopt},
        {"x-1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(UsbDeviceIdentity::locationFromDeviceName(c.name), c.expected);
    }
}

namespace {

void writeUsbSysfsDevice(const vantrel::test::TempFolder& sysfs, const QString& name, int bus, int device,
                         const QByteArray& vendor, const QByteArray& product, const std::optional<QByteArray>& serial)
{
    sysfs.write(name + "/busnum", QByteArray::number(bus) + "\n");
    sysfs.write(name + "/devnum", QByteArray::number(device) + "\n");
    sysfs.write(name + "/idVendor", vendor + "\n");
    sysfs.write(name + "/idProduct", product + "\n");
    if (serial)
        sysfs.write(name + "/serial", *serial + "\n");
}

} // namespace

TEST(UsbDeviceIdentity, ReadsTheDeviceWithTheBusAndDeviceNumbers)
{
    vantrel::test::TempFolder sysfs;
    writeUsbSysfsDevice(sysfs, "usb1", 1, 1, "1d6b", "0002", QByteArray("0000:00:14.0"));
    writeUsbSysfsDevice(sysfs, "1-2", 1, 4, "04a9", "32f4", QByteArray("  8a3f1c2e  "));
    writeUsbSysfsDevice(sysfs, "1-3.1", 1, 7, "054c", "0e78", std::nullopt);
    // An interface folder repeats nothing a device has.
    sysfs.write("1-3.1:1.0/bInterfaceClass", "06\n");

    EXPECT_EQ(UsbDeviceIdentity::read(1, 4, sysfs.path()), (UsbDeviceIdentity{"8a3f1c2e", 0x04a9, 0x32f4, 0x01200000}));
    EXPECT_EQ(UsbDeviceIdentity::read(1, 7, sysfs.path()), (UsbDeviceIdentity{"", 0x054c, 0x0e78, 0x01310000}));
    // Root hubs are not devices a camera could be.
    EXPECT_EQ(UsbDeviceIdentity::read(1, 1, sysfs.path()), std::nullopt);
    EXPECT_EQ(UsbDeviceIdentity::read(2, 4, sysfs.path()), std::nullopt);
    EXPECT_EQ(UsbDeviceIdentity::read(1, 4, sysfs.filePath("missing")), std::nullopt);
}

TEST(UsbDeviceIdentity, UnreadableIDsGiveNoIdentity)
{
    vantrel::test::TempFolder sysfs;
    writeUsbSysfsDevice(sysfs, "2-1", 2, 3, "zzzz", "0001", QByteArray("S1"));
    EXPECT_EQ(UsbDeviceIdentity::read(2, 3, sysfs.path()), std::nullopt);
}
