#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>

namespace vantrel {

// How a filter preset preview shows the items that do not match.
KESTRUM_ENUM(FilterPresetPreviewMode, off, dimNonMatches, showMatchesOnly)

// "Off", "Dim Non-Matches", "Show Matches Only", translated.
QString filterPresetPreviewModeTitle(FilterPresetPreviewMode mode);

} // namespace vantrel
