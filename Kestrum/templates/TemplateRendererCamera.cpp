#include "Kestrum/templates/TemplateRenderer.h"

#include "Kestrum/metadata/EXIFData.h"

#include <cmath>
#include <limits>

namespace kestrum {

namespace {

template <typename T, typename F> std::optional<QString> mapped(const std::optional<T>& value, F&& format)
{
    if (!value)
        return std::nullopt;
    return format(*value);
}

// The whole part of a finite value within the 64-bit range, else nothing.
std::optional<qint64> truncated(double value)
{
    if (!std::isfinite(value) || value <= -9.2e18 || value >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(value));
}

std::optional<QString> truncatedWithUnit(const std::optional<double>& value, const char* unit)
{
    if (!value)
        return std::nullopt;
    const auto whole = truncated(*value);
    if (!whole)
        return std::nullopt;
    return QString::number(*whole) + QLatin1String(unit);
}

std::optional<QString> number(const std::optional<qint64>& value)
{
    return mapped(value, [](qint64 v) { return QString::number(v); });
}

} // namespace

void TemplateRenderer::addCameraVariables(TemplateVariableMap& map, const std::optional<EXIFData>& exif,
                                          TemplateOutputStyle style)
{
    if (!exif)
        return;
    const EXIFData& e = *exif;
    const auto set = [&map](const QString& name, const std::optional<QString>& value) {
        setTemplateVariable(map, name, value);
    };
    const auto enumText = [](const auto& value) { return mapped(value, [](auto v) { return displayName(v); }); };

    set(QStringLiteral("CameraMake"), e.make);
    set(QStringLiteral("CameraModel"), e.model);
    set(QStringLiteral("LensModel"), e.lensModel);
    set(QStringLiteral("LensMake"), e.lensMake);
    set(QStringLiteral("Firmware"), e.software);
    set(QStringLiteral("Software"), e.software);
    set(QStringLiteral("SerialNumber"), e.serialNumber);
    set(QStringLiteral("ISO"), number(e.iso));
    set(QStringLiteral("Aperture"), mapped(e.fNumber, [](double f) { return apertureText(f); }));
    set(QStringLiteral("ShutterSpeed"),
        mapped(e.exposureTime, [style](double t) { return shutterSpeedText(t, style); }));
    set(QStringLiteral("FocalLength"), truncatedWithUnit(e.focalLength, "mm"));
    set(QStringLiteral("FocalLength35"),
        mapped(e.focalLengthIn35mm, [](qint64 v) { return QString::number(v) + QStringLiteral("mm"); }));
    set(QStringLiteral("ExposureComp"),
        mapped(e.exposureBiasValue, [](double ev) { return exposureCompensationText(ev); }));
    set(QStringLiteral("MeteringMode"), enumText(e.meteringMode));
    set(QStringLiteral("ExposureProgram"), enumText(e.exposureProgram));
    set(QStringLiteral("Flash"), enumText(e.flash));
    set(QStringLiteral("WhiteBalance"), enumText(e.whiteBalance));
    set(QStringLiteral("ColorSpace"), e.colorSpaceDisplayName());
    set(QStringLiteral("Orientation"), enumText(e.orientation));
    set(QStringLiteral("UserComment"), e.userComment);
    set(QStringLiteral("Width"), number(e.imageWidth));
    set(QStringLiteral("Height"), number(e.imageHeight));

    if (e.imageWidth && e.imageHeight) {
        const qint64 width = *e.imageWidth;
        const qint64 height = *e.imageHeight;
        qint64 pixels = 0;
        // A product beyond 64 bits is no real image: the derived names stay
        // without value.
        if (!__builtin_mul_overflow(width, height, &pixels)) {
            set(QStringLiteral("PixelCount"), QString::number(pixels));
            set(QStringLiteral("MaxDimension"), QString::number(std::max(width, height)));
            set(QStringLiteral("Megapixels"), QString::asprintf("%.1f", double(pixels) / 1'000'000.0));
            set(QStringLiteral("AspectRatio"), aspectRatioText(width, height, style));
        } else {
            for (const char* name : {"PixelCount", "MaxDimension", "Megapixels", "AspectRatio"})
                map.remove(QLatin1String(name));
        }
    }

    std::optional<double> av = e.aperture;
    if (!av && e.fNumber && *e.fNumber > 0)
        av = 2 * std::log2(*e.fNumber);
    std::optional<double> tv;
    if (e.exposureTime && *e.exposureTime > 0)
        tv = std::log2(1 / *e.exposureTime);

    set(QStringLiteral("ApexAperture"), mapped(av, [](double v) { return oneDecimalText(v); }));
    if (!tv) {
        map.remove(QStringLiteral("ApexTime"));
        return;
    }
    set(QStringLiteral("ApexTime"), oneDecimalText(*tv));
    if (!av)
        return;
    set(QStringLiteral("ExposureValue100"), oneDecimalText(*av + *tv));
    double ev = *av + *tv;
    if (e.iso && *e.iso > 0)
        ev += std::log2(double(*e.iso) / 100.0);
    set(QStringLiteral("ExposureValue"), oneDecimalText(ev));
}

void TemplateRenderer::addGPSVariables(TemplateVariableMap& map, const std::optional<EXIFData>& exif)
{
    if (!exif) {
        map.insert(QStringLiteral("HasGPS"), QStringLiteral("0"));
        return;
    }
    const EXIFData& e = *exif;
    const bool hasPosition = e.gpsLatitude && e.gpsLongitude;
    map.insert(QStringLiteral("HasGPS"), hasPosition ? QStringLiteral("1") : QStringLiteral("0"));
    const auto sixDecimals = [](double v) { return QString::asprintf("%.6f", v); };
    setTemplateVariable(map, QStringLiteral("GPSLatitude"), mapped(e.gpsLatitude, sixDecimals));
    setTemplateVariable(map, QStringLiteral("GPSLongitude"), mapped(e.gpsLongitude, sixDecimals));
    setTemplateVariable(map, QStringLiteral("GPSAltitude"), truncatedWithUnit(e.gpsAltitude, "m"));
    if (hasPosition)
        map.insert(QStringLiteral("GPSCoordinates"), QString::asprintf("%.6f,%.6f", *e.gpsLatitude, *e.gpsLongitude));
}

} // namespace kestrum
