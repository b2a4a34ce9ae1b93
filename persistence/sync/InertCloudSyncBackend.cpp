#include "persistence/sync/InertCloudSyncBackend.h"

#include "persistence/sync/ApplePhotosMetadataCloudSyncController.h"
#include "persistence/sync/CloudSyncEngine.h"
#include "persistence/sync/MetadataSnapshotCloudSyncController.h"
#include "persistence/sync/PreferenceCloudSyncController.h"
#include "persistence/sync/PresetCloudSyncController.h"

namespace vantrel::persistence {

namespace {

class InertCloudSyncEngine final : public CloudSyncEngine {
public:
    void schedulePendingChanges(CloudSyncParticipant) override {}
};

class InertPresetCloudSyncController final : public PresetCloudSyncController {
public:
    void setRemoteChangeHandler(RemoteChangeHandler) override {}
    void start() override {}
    void enqueueLocalChanges(const std::shared_ptr<CloudSyncEngine>& engine) override
    {
        if (engine)
            engine->schedulePendingChanges(CloudSyncParticipant::presets);
    }
};

class InertPreferenceCloudSyncController final : public PreferenceCloudSyncController {};

class InertApplePhotosMetadataCloudSyncController final : public ApplePhotosMetadataCloudSyncController {
public:
    void setRemoteChangeHandler(RemoteChangeHandler) override {}
    void setEnabled(bool) override {}
    void noteLocalChanges() override {}
};

class InertMetadataSnapshotCloudSyncController final : public MetadataSnapshotCloudSyncController {
public:
    void setRemoteChangeHandler(RemoteChangeHandler) override {}
    void enqueueLocalChanges(const std::shared_ptr<CloudSyncEngine>& engine) override
    {
        if (engine)
            engine->schedulePendingChanges(CloudSyncParticipant::metadataSnapshots);
    }
};

} // namespace

std::shared_ptr<CloudSyncEngine> InertCloudSyncBackend::makeEngine()
{
    return std::make_shared<InertCloudSyncEngine>();
}

std::shared_ptr<PresetCloudSyncController>
InertCloudSyncBackend::makePresetController(const VantrelDatabase&, std::shared_ptr<kestrum::Preferences>,
                                            std::shared_ptr<CloudSyncEngineCoordinator>, std::set<SyncedPresetKind>)
{
    return std::make_shared<InertPresetCloudSyncController>();
}

std::shared_ptr<PreferenceCloudSyncController>
InertCloudSyncBackend::makePreferenceController(const VantrelDatabase&, std::shared_ptr<kestrum::Preferences>,
                                                std::shared_ptr<CloudSyncEngineCoordinator>)
{
    return std::make_shared<InertPreferenceCloudSyncController>();
}

std::shared_ptr<ApplePhotosMetadataCloudSyncController>
InertCloudSyncBackend::makeApplePhotosMetadataController(const VantrelDatabase&, std::shared_ptr<kestrum::Preferences>,
                                                         std::shared_ptr<CloudSyncEngineCoordinator>, const QString&)
{
    return std::make_shared<InertApplePhotosMetadataCloudSyncController>();
}

std::shared_ptr<MetadataSnapshotCloudSyncController>
InertCloudSyncBackend::makeMetadataSnapshotController(const VantrelDatabase&, std::shared_ptr<kestrum::Preferences>,
                                                      std::shared_ptr<CloudSyncEngineCoordinator>)
{
    return std::make_shared<InertMetadataSnapshotCloudSyncController>();
}

} // namespace vantrel::persistence
