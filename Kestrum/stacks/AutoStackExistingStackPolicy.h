#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// Whether items already in a valid stack take part in automatic stacking
// (`include`) or not (`exclude`).
KESTRUM_ENUM(AutoStackExistingStackPolicy, exclude, include)

} // namespace kestrum
