#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

KESTRUM_ENUM(SortOrder, ascending, descending)

} // namespace kestrum
