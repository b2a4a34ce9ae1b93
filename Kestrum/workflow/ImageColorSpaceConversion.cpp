#include "Kestrum/workflow/ImageColorSpaceConversion.h"

#include "Kestrum/workflow/ColorSpaceProfiles.h"

#include <QColorSpace>

namespace kestrum {

std::optional<QImage> convertImageColorSpace(const QImage& image, std::optional<ColorSpaceOption> option)
{
    if (!option || image.isNull())
        return std::nullopt;
    QImage converted = image.convertToFormat(QImage::Format_RGBA8888);
    if (converted.isNull())
        return std::nullopt;
    if (!converted.colorSpace().isValid())
        converted.setColorSpace(QColorSpace(QColorSpace::SRgb));
    converted.convertToColorSpace(ColorSpaceProfiles::colorSpace(*option));
    if (converted.isNull())
        return std::nullopt;
    return converted;
}

} // namespace kestrum
