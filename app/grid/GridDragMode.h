#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel {

// What dragging items onto another item of the grid does unless a modifier
// says otherwise: stack them with it, or rearrange them in the custom order.
// Stored by case name under "grid.dragMode".
KESTRUM_ENUM(GridDragMode, stackByDefault, rearrangeByDefault)

} // namespace vantrel
