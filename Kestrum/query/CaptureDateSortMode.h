#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// How capture times are compared: by the instant of capture, or by the
// wall-clock time the camera recorded.
KESTRUM_ENUM(CaptureDateSortMode, chronological, cameraClock)

} // namespace kestrum
