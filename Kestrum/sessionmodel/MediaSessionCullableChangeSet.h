#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <vector>

namespace kestrum {

// What changed among a session's loaded items in one update.
struct MediaSessionCullableChangeSet {
    std::vector<SessionCullable> inserted; // newly loaded, as they are after the change
    std::vector<SessionCullable> updated;  // loaded before and changed, as they are after the change
    std::vector<CullableRef> removed;      // no longer loaded
    bool orderChanged = false;             // the order of the loaded items changed

    // Nothing inserted, updated or removed, and the order unchanged.
    bool isEmpty() const { return inserted.empty() && updated.empty() && removed.empty() && !orderChanged; }

    // Lists element by element, in order.
    friend bool operator==(const MediaSessionCullableChangeSet&, const MediaSessionCullableChangeSet&) = default;
};

} // namespace kestrum
