#pragma once

#include "Kestrum/core/EnumNames.h"

#include <array>

namespace kestrum {

// The sides of a framed canvas that receive padding. Stored, and shown, as
// its raw text: "All Edges", "Left & Right Only".
enum class FramePaddingEdges { all, leftAndRight };

constexpr auto kestrumEnumCases(FramePaddingEdges*)
{
    return std::array{EnumCase{FramePaddingEdges::all, "All Edges"},
                      EnumCase{FramePaddingEdges::leftAndRight, "Left & Right Only"}};
}

} // namespace kestrum
