#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel::persistence {

// The kinds of data the sync engine carries between the user's devices,
// each served by one controller.
KESTRUM_ENUM(CloudSyncParticipant, presets, preferences, applePhotosMetadata, metadataSnapshots)

} // namespace vantrel::persistence
