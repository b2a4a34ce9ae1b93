#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>

namespace vantrel {

// How pasted client picks are read: as file names, or as the image numbers
// the grid shows next to its cells.
KESTRUM_ENUM(ClientSelectionMode, filenames, visibleNumbers)

// The mode's localized title for the mode picker.
QString clientSelectionModeTitle(ClientSelectionMode mode);

} // namespace vantrel
