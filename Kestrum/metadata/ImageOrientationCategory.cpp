#include "Kestrum/metadata/ImageOrientationCategory.h"

#include "Kestrum/metadata/EXIFData.h"

#include <utility>

namespace kestrum {

std::optional<ImageOrientationCategory> imageOrientationCategoryFromEXIF(const EXIFData& exif)
{
    if (!exif.imageWidth || !exif.imageHeight || *exif.imageWidth <= 0 || *exif.imageHeight <= 0)
        return std::nullopt;
    qint64 width = *exif.imageWidth;
    qint64 height = *exif.imageHeight;
    if (exif.orientation && swapsWidthAndHeight(*exif.orientation))
        std::swap(width, height);
    if (width > height)
        return ImageOrientationCategory::landscape;
    if (width == height)
        return ImageOrientationCategory::square;
    return ImageOrientationCategory::portrait;
}

QString displayName(ImageOrientationCategory category)
{
    switch (category) {
    case ImageOrientationCategory::landscape:
        return QStringLiteral("Landscape");
    case ImageOrientationCategory::portrait:
        return QStringLiteral("Portrait");
    case ImageOrientationCategory::square:
        return QStringLiteral("Square");
    }
    return {};
}

} // namespace kestrum
