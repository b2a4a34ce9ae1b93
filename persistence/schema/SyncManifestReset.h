#pragma once

#include "persistence/base/Database.h"

namespace vantrel::persistence {

// The data step of "v27 scoped velloset membership": every stored manifest
// is queued for deletion on the user's other devices (one outbox row each,
// operation 'delete', all stamped with one reading of the clock), then both
// manifest tables are emptied. Throws DatabaseError.
void resetManifestsForScopedMembership(Database& database);

} // namespace vantrel::persistence
