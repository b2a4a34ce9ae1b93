#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>

namespace vantrel {

// The kind of metadata condition a bin editor offers. Stored by case name.
KESTRUM_ENUM(BinRoutingBasis, rating, colorLabel, flag, favorite)

// "Rating", "Color Label", "Flag", "Favorite", localized.
QString title(BinRoutingBasis basis);

} // namespace vantrel
