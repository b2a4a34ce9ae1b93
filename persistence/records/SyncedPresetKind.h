#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>

#include <vector>

namespace vantrel::persistence {

// The kinds of presets synchronised between the user's devices, stored by
// their case names (the `entityKind` of the preset sync tables and the
// entity kind the preset sync sends).
KESTRUM_ENUM(SyncedPresetKind, iptcTemplate, filterPreset, exifCameraPreset, pathTemplatePreset, keybindingPreset,
             codeReplacement, savedKeyword)

// Every kind, in case order.
std::vector<SyncedPresetKind> allSyncedPresetKinds();

// The feature table whose rows the kind synchronises; its `id` is the
// synced entity's identifier.
QString syncedPresetFeatureTable(SyncedPresetKind kind);

} // namespace vantrel::persistence
