#pragma once

#include <functional>
#include <memory>

namespace vantrel::persistence {

class CloudSyncEngine;

// Carries culling manifests between the user's devices. Thread safe; each
// call returns at once.
class MetadataSnapshotCloudSyncController {
public:
    // Called on the GUI thread after manifests from another device were applied.
    using RemoteChangeHandler = std::function<void()>;

    virtual ~MetadataSnapshotCloudSyncController() = default;

    virtual void setRemoteChangeHandler(RemoteChangeHandler handler) = 0;
    // Hands the pending manifest outbox rows to `engine`; a failure is
    // logged as "Unable to enqueue snapshot changes: %s".
    virtual void enqueueLocalChanges(const std::shared_ptr<CloudSyncEngine>& engine) = 0;
};

} // namespace vantrel::persistence
