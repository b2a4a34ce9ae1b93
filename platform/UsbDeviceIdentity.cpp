#include "platform/UsbDeviceIdentity.h"

#include <QDir>
#include <QFile>

namespace vantrel {

namespace {

std::optional<QString> readUsbSysfsAttribute(const QDir& folder, const char* name)
{
    QFile file(folder.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll()).trimmed();
}

std::optional<qint32> readUsbSysfsNumber(const QDir& folder, const char* name, int base)
{
    const auto text = readUsbSysfsAttribute(folder, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const uint value = text->toUInt(&ok, base);
    if (!ok)
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace

std::optional<qint32> UsbDeviceIdentity::locationFromDeviceName(const QString& name)
{
    const qsizetype dash = name.indexOf(u'-');
    if (dash <= 0 || name.contains(u':'))
        return std::nullopt;
    bool ok = false;
    const uint bus = name.left(dash).toUInt(&ok);
    if (!ok || bus > 255)
        return std::nullopt;
    quint32 location = bus << 24;
    int shift = 20;
    for (const QString& piece : name.mid(dash + 1).split(u'.')) {
        const uint port = piece.toUInt(&ok);
        if (!ok || port > 15 || shift < 0)
            return std::nullopt;
        location |= port << shift;
        shift -= 4;
    }
    return static_cast<qint32>(location);
}

std::optional<UsbDeviceIdentity> UsbDeviceIdentity::read(int bus, int device, const QString& devicesFolder)
{
    const QDir root(devicesFolder);
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const auto location = locationFromDeviceName(name);
        if (!location)
            continue;
        const QDir folder(root.filePath(name));
        if (readUsbSysfsNumber(folder, "busnum", 10) != bus || readUsbSysfsNumber(folder, "devnum", 10) != device)
            continue;
        const auto vendor = readUsbSysfsNumber(folder, "idVendor", 16);
        const auto product = readUsbSysfsNumber(folder, "idProduct", 16);
        if (!vendor || !product)
            return std::nullopt;
        return UsbDeviceIdentity{readUsbSysfsAttribute(folder, "serial").value_or(QString()), *vendor, *product,
                                 *location};
    }
    return std::nullopt;
}

} // namespace vantrel
