#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// Which of the previews embedded in a RAW file the embedded-preview decoder
// takes: the smallest whose longer side reaches the requested bound, or the
// smallest of all.
KESTRUM_ENUM(EmbeddedPreviewSelection, smallestSatisfyingTarget, smallest)

} // namespace kestrum
