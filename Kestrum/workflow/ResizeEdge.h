#pragma once

#include "Kestrum/core/EnumNames.h"

#include <array>

namespace kestrum {

// The side of an image that a resize sets. Stored, and shown, as its raw
// text: "Long Edge", "Short Edge", "Width", "Height".
enum class ResizeEdge { longEdge, shortEdge, width, height };

constexpr auto kestrumEnumCases(ResizeEdge*)
{
    return std::array{EnumCase{ResizeEdge::longEdge, "Long Edge"}, EnumCase{ResizeEdge::shortEdge, "Short Edge"},
                      EnumCase{ResizeEdge::width, "Width"}, EnumCase{ResizeEdge::height, "Height"}};
}

} // namespace kestrum
