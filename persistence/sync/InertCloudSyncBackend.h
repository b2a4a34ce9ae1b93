#pragma once

#include "persistence/sync/CloudSyncBackend.h"

namespace vantrel::persistence {

// The sync of a machine without a cloud account: its engine and controllers
// accept every call and send, receive and keep nothing. Outbox rows stay in
// the database as the triggers and stores wrote them, so nothing is lost for
// a sync that starts later; no remote change ever arrives.
class InertCloudSyncBackend final : public CloudSyncBackend {
public:
    std::shared_ptr<CloudSyncEngine> makeEngine() override;
    std::shared_ptr<PresetCloudSyncController>
    makePresetController(const VantrelDatabase& database, std::shared_ptr<kestrum::Preferences> preferences,
                         std::shared_ptr<CloudSyncEngineCoordinator> coordinator,
                         std::set<SyncedPresetKind> activeKinds) override;
    std::shared_ptr<PreferenceCloudSyncController>
    makePreferenceController(const VantrelDatabase& database, std::shared_ptr<kestrum::Preferences> preferences,
                             std::shared_ptr<CloudSyncEngineCoordinator> coordinator) override;
    std::shared_ptr<ApplePhotosMetadataCloudSyncController> makeApplePhotosMetadataController(
        const VantrelDatabase& database, std::shared_ptr<kestrum::Preferences> preferences,
        std::shared_ptr<CloudSyncEngineCoordinator> coordinator, const QString& deviceID) override;
    std::shared_ptr<MetadataSnapshotCloudSyncController>
    makeMetadataSnapshotController(const VantrelDatabase& database, std::shared_ptr<kestrum::Preferences> preferences,
                                   std::shared_ptr<CloudSyncEngineCoordinator> coordinator) override;
};

} // namespace vantrel::persistence
