#pragma once

#include "Kestrum/metadata/EXIFEnumCases.h"

#include <array>

namespace kestrum {

// EXIF ColorSpace; the raw value is the tag value (0 names no case).
enum class EXIFColorSpace : qint64 {
    sRGB = 1,
    adobeRGB = 2,
    uncalibrated = 0xFFFF,
};

constexpr auto exifEnumCases(EXIFColorSpace*)
{
    using E = EXIFColorSpace;
    return std::array{
        EXIFEnumCase{E::sRGB, "sRGB"},
        EXIFEnumCase{E::adobeRGB, "Adobe RGB"},
        EXIFEnumCase{E::uncalibrated, "Uncalibrated"},
    };
}

} // namespace kestrum
