#pragma once

#include "persistence/records/SyncedPresetKind.h"

#include <functional>
#include <memory>
#include <set>

namespace vantrel::persistence {

class CloudSyncEngine;

// Carries the rows of the synchronised preset kinds between the user's
// devices. Thread safe; each call returns at once.
class PresetCloudSyncController {
public:
    // Receives, on the GUI thread, the kinds another device changed.
    using RemoteChangeHandler = std::function<void(const std::set<SyncedPresetKind>& changedKinds)>;

    virtual ~PresetCloudSyncController() = default;

    virtual void setRemoteChangeHandler(RemoteChangeHandler handler) = 0;
    virtual void start() = 0;
    // Hands the pending preset outbox rows to `engine`; a failure is logged
    // as "Unable to enqueue local preset changes: %s".
    virtual void enqueueLocalChanges(const std::shared_ptr<CloudSyncEngine>& engine) = 0;
};

} // namespace vantrel::persistence
