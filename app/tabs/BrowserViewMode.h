#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel {

// How a tab shows its items.
KESTRUM_ENUM(BrowserViewMode, grid, list)

} // namespace vantrel
