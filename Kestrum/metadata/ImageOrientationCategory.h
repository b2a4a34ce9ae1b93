#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>
#include <QString>

#include <functional>
#include <optional>

namespace kestrum {

struct EXIFData;

// The shape of an image as it is shown: wider than high, higher than wide,
// or square.
KESTRUM_ENUM(ImageOrientationCategory, landscape, portrait, square)

// The shape from the pixel size the EXIF data records, width and height
// exchanged first when the orientation turns the image by a quarter turn.
// Nothing when the width or the height is absent, zero or negative.
std::optional<ImageOrientationCategory> imageOrientationCategoryFromEXIF(const EXIFData& exif);

// "Landscape", "Portrait" or "Square" (not translated).
QString displayName(ImageOrientationCategory category);

inline size_t qHash(ImageOrientationCategory category, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(category), seed);
}

} // namespace kestrum

template <> struct std::hash<kestrum::ImageOrientationCategory> {
    size_t operator()(kestrum::ImageOrientationCategory category) const noexcept { return kestrum::qHash(category); }
};
