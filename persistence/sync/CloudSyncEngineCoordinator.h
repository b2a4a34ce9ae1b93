#pragma once

#include "persistence/sync/CloudSyncParticipant.h"

#include <set>

#include <functional>
#include <memory>
#include <mutex>

namespace vantrel::persistence {

class ApplePhotosMetadataCloudSyncController;
class CloudSyncEngine;
class MetadataSnapshotCloudSyncController;
class PreferenceCloudSyncController;
class PresetCloudSyncController;

// Owns the single sync engine and knows the controllers (weakly) and which
// participants are active. Nothing is sent before `start`: until then
// `syncEngine` is null. Thread safe: each call runs alone under the
// coordinator's lock and returns at once.
class CloudSyncEngineCoordinator {
public:
    using EngineFactory = std::function<std::shared_ptr<CloudSyncEngine>()>;

    // `makeEngine` builds the engine when `start` runs.
    explicit CloudSyncEngineCoordinator(EngineFactory makeEngine);

    void setControllers(std::weak_ptr<PresetCloudSyncController> preset,
                        std::weak_ptr<PreferenceCloudSyncController> preference,
                        std::weak_ptr<ApplePhotosMetadataCloudSyncController> applePhotosMetadata,
                        std::weak_ptr<MetadataSnapshotCloudSyncController> metadataSnapshot);
    std::shared_ptr<PresetCloudSyncController> presetController() const;
    std::shared_ptr<PreferenceCloudSyncController> preferenceController() const;
    std::shared_ptr<ApplePhotosMetadataCloudSyncController> applePhotosMetadataController() const;
    std::shared_ptr<MetadataSnapshotCloudSyncController> metadataSnapshotController() const;

    // Every participant is active at construction.
    std::set<CloudSyncParticipant> activeParticipants() const;
    bool isParticipantActive(CloudSyncParticipant participant) const;
    void setParticipantActive(bool active, CloudSyncParticipant participant);

    bool isReady() const;
    void setReady(bool ready);

    // Builds the engine once; later calls keep it.
    void start();
    // Null until `start`.
    std::shared_ptr<CloudSyncEngine> syncEngine() const;

private:
    const EngineFactory makeEngine_;
    mutable std::mutex mutex_;
    std::weak_ptr<PresetCloudSyncController> presetController_;
    std::weak_ptr<PreferenceCloudSyncController> preferenceController_;
    std::weak_ptr<ApplePhotosMetadataCloudSyncController> applePhotosMetadataController_;
    std::weak_ptr<MetadataSnapshotCloudSyncController> metadataSnapshotController_;
    std::set<CloudSyncParticipant> activeParticipants_;
    bool isReady_ = false;
    std::shared_ptr<CloudSyncEngine> syncEngine_;
};

} // namespace vantrel::persistence
