#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel {

// The groups of preferences that the preference sync carries between devices.
KESTRUM_ENUM(SyncedPreferenceCategory, iptcEditorFields, photoAppearance, fullViewMetadata, customCropAspectRatios,
             cullingBehavior, metadataWriting, dateTimeDisplay, keyboardShortcuts, controller)

} // namespace vantrel
