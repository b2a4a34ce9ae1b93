#pragma once

#include "Kestrum/metadata/EXIFEnumCases.h"

#include <array>

namespace kestrum {

// EXIF MeteringMode; the raw value is the tag value (7 to 254 name no case).
enum class EXIFMeteringMode : qint64 {
    unknown = 0,
    average = 1,
    centerWeightedAverage = 2,
    spot = 3,
    multiSpot = 4,
    pattern = 5,
    partial = 6,
    other = 255,
};

constexpr auto exifEnumCases(EXIFMeteringMode*)
{
    using E = EXIFMeteringMode;
    return std::array{
        EXIFEnumCase{E::unknown, "Unknown"},
        EXIFEnumCase{E::average, "Average"},
        EXIFEnumCase{E::centerWeightedAverage, "Center-Weighted"},
        EXIFEnumCase{E::spot, "Spot"},
        EXIFEnumCase{E::multiSpot, "Multi-Spot"},
        EXIFEnumCase{E::pattern, "Pattern"},
        EXIFEnumCase{E::partial, "Partial"},
        EXIFEnumCase{E::other, "Other"},
    };
}

} // namespace kestrum
