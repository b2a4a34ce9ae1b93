#pragma once

#include "persistence/sync/CloudSyncParticipant.h"

namespace vantrel::persistence {

// The one engine that exchanges changes with the user's other devices.
// Controllers hand it their participant's pending outbox rows; how and when
// it sends them is the engine's. Thread safe.
class CloudSyncEngine {
public:
    virtual ~CloudSyncEngine() = default;

    // Asks the engine to send the pending local changes of `participant`
    // (the controller keeps its outbox rows until the engine confirms them).
    virtual void schedulePendingChanges(CloudSyncParticipant participant) = 0;
};

} // namespace vantrel::persistence
