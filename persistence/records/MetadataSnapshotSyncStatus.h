#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel::persistence {

// Whether a Velloset manifest has a change waiting in the sync outbox
// ("pending") or not ("synced").
KESTRUM_ENUM(MetadataSnapshotSyncStatus, pending, synced)

} // namespace vantrel::persistence
