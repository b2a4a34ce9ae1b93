#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel {

// How a tab's grid groups its items into sections.
KESTRUM_ENUM(GridGroupingKey, none, hour, day, week, month, year, visualSimilarity, stack, cameraModel, lens, iso,
             location)

} // namespace vantrel
