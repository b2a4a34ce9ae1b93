#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel {

// The pages of the Settings window, in sidebar order, stored by case name.
KESTRUM_ENUM(SettingsDestination, general, gridView, fullView, colorLabels, externalEditors, performance, controller,
             keyboardShortcuts, iCloudSync, updates, support)

} // namespace vantrel
