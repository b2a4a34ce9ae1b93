#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel::persistence {

// Where a workflow carried over from the earlier desktop release stands;
// stored by its case name.
KESTRUM_ENUM(WorkflowLegacyMigrationState, converted, needsReview, waitingForFeature, unreadable)

} // namespace vantrel::persistence
