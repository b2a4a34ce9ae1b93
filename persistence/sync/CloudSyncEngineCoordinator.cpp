#include "persistence/sync/CloudSyncEngineCoordinator.h"

#include "persistence/sync/CloudSyncEngine.h"

namespace vantrel::persistence {

CloudSyncEngineCoordinator::CloudSyncEngineCoordinator(EngineFactory makeEngine)
    : makeEngine_(std::move(makeEngine)), activeParticipants_{CloudSyncParticipant::presets,
                                                              CloudSyncParticipant::preferences,
                                                              CloudSyncParticipant::applePhotosMetadata,
                                                              CloudSyncParticipant::metadataSnapshots}
{
}

void CloudSyncEngineCoordinator::setControllers(
    std::weak_ptr<PresetCloudSyncController> preset, std::weak_ptr<PreferenceCloudSyncController> preference,
    std::weak_ptr<ApplePhotosMetadataCloudSyncController> applePhotosMetadata,
    std::weak_ptr<MetadataSnapshotCloudSyncController> metadataSnapshot)
{
    std::lock_guard lock(mutex_);
    presetController_ = std::move(preset);
    preferenceController_ = std::move(preference);
    applePhotosMetadataController_ = std::move(applePhotosMetadata);
    metadataSnapshotController_ = std::move(metadataSnapshot);
}

std::shared_ptr<PresetCloudSyncController> CloudSyncEngineCoordinator::presetController() const
{
    std::lock_guard lock(mutex_);
    return presetController_.lock();
}

std::shared_ptr<PreferenceCloudSyncController> CloudSyncEngineCoordinator::preferenceController() const
{
    std::lock_guard lock(mutex_);
    return preferenceController_.lock();
}

std::shared_ptr<ApplePhotosMetadataCloudSyncController>
CloudSyncEngineCoordinator::applePhotosMetadataController() const
{
    std::lock_guard lock(mutex_);
    return applePhotosMetadataController_.lock();
}

std::shared_ptr<MetadataSnapshotCloudSyncController> CloudSyncEngineCoordinator::metadataSnapshotController() const
{
    std::lock_guard lock(mutex_);
    return metadataSnapshotController_.lock();
}

std::set<CloudSyncParticipant> CloudSyncEngineCoordinator::activeParticipants() const
{
    std::lock_guard lock(mutex_);
    return activeParticipants_;
}

bool CloudSyncEngineCoordinator::isParticipantActive(CloudSyncParticipant participant) const
{
    std::lock_guard lock(mutex_);
    return activeParticipants_.count(participant) > 0;
}

void CloudSyncEngineCoordinator::setParticipantActive(bool active, CloudSyncParticipant participant)
{
    std::lock_guard lock(mutex_);
    if (active)
        activeParticipants_.insert(participant);
    else
        activeParticipants_.erase(participant);
}

bool CloudSyncEngineCoordinator::isReady() const
{
    std::lock_guard lock(mutex_);
    return isReady_;
}

void CloudSyncEngineCoordinator::setReady(bool ready)
{
    std::lock_guard lock(mutex_);
    isReady_ = ready;
}

void CloudSyncEngineCoordinator::start()
{
    std::lock_guard lock(mutex_);
    if (!syncEngine_ && makeEngine_)
        syncEngine_ = makeEngine_();
}

std::shared_ptr<CloudSyncEngine> CloudSyncEngineCoordinator::syncEngine() const
{
    std::lock_guard lock(mutex_);
    return syncEngine_;
}

} // namespace vantrel::persistence
