#pragma once

#include "Kestrum/core/EnumNames.h"

#include <array>

namespace kestrum {

// The anchor of a watermark layer, the 3 × 3 grid read row by row. Stored,
// and shown, as its raw text ("Top Left" … "Bottom Right").
enum class WatermarkPosition {
    topLeft,
    topCenter,
    topRight,
    centerLeft,
    center,
    centerRight,
    bottomLeft,
    bottomCenter,
    bottomRight
};

constexpr auto kestrumEnumCases(WatermarkPosition*)
{
    return std::array{EnumCase{WatermarkPosition::topLeft, "Top Left"},
                      EnumCase{WatermarkPosition::topCenter, "Top Center"},
                      EnumCase{WatermarkPosition::topRight, "Top Right"},
                      EnumCase{WatermarkPosition::centerLeft, "Center Left"},
                      EnumCase{WatermarkPosition::center, "Center"},
                      EnumCase{WatermarkPosition::centerRight, "Center Right"},
                      EnumCase{WatermarkPosition::bottomLeft, "Bottom Left"},
                      EnumCase{WatermarkPosition::bottomCenter, "Bottom Center"},
                      EnumCase{WatermarkPosition::bottomRight, "Bottom Right"}};
}

} // namespace kestrum
