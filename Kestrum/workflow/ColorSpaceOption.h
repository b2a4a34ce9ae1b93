#pragma once

#include "Kestrum/core/EnumNames.h"

#include <array>

namespace kestrum {

// The colour space an image is converted to before it is encoded. Stored,
// and shown, as its raw text: "sRGB", "Display P3", "Adobe RGB".
enum class ColorSpaceOption { sRGB, displayP3, adobeRGB };

constexpr auto kestrumEnumCases(ColorSpaceOption*)
{
    return std::array{EnumCase{ColorSpaceOption::sRGB, "sRGB"}, EnumCase{ColorSpaceOption::displayP3, "Display P3"},
                      EnumCase{ColorSpaceOption::adobeRGB, "Adobe RGB"}};
}

} // namespace kestrum
