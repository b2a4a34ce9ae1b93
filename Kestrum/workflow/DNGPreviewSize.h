#pragma once

#include "Kestrum/core/EnumNames.h"

#include <array>

namespace kestrum {

// The size of the preview the DNG converter embeds. Stored, and shown, as
// its raw value: "None", "Medium", "Full Size".
enum class DNGPreviewSize { none, medium, fullSize };

constexpr auto kestrumEnumCases(DNGPreviewSize*)
{
    return std::array{EnumCase{DNGPreviewSize::none, "None"}, EnumCase{DNGPreviewSize::medium, "Medium"},
                      EnumCase{DNGPreviewSize::fullSize, "Full Size"}};
}

} // namespace kestrum
