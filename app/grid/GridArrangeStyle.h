#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel {

// How the grid shows where rearranged items will land: cells make room for
// them, or a line marks the place. Stored by case name under
// "grid.arrangeStyle".
KESTRUM_ENUM(GridArrangeStyle, gapAnimation, dropIndicator)

} // namespace vantrel
