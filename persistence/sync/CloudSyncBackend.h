#pragma once

#include "persistence/database/VantrelDatabase.h"
#include "persistence/records/SyncedPresetKind.h"

#include <QString>

#include <memory>
#include <set>

namespace kestrum {
class Preferences;
}

namespace vantrel::persistence {

class ApplePhotosMetadataCloudSyncController;
class CloudSyncEngine;
class CloudSyncEngineCoordinator;
class MetadataSnapshotCloudSyncController;
class PreferenceCloudSyncController;
class PresetCloudSyncController;

// Builds the sync engine and the four controllers the store facade wires to
// the stores. Every controller works on the one application database and
// reads its settings from the user's preferences.
class CloudSyncBackend {
public:
    virtual ~CloudSyncBackend() = default;

    virtual std::shared_ptr<CloudSyncEngine> makeEngine() = 0;
    virtual std::shared_ptr<PresetCloudSyncController>
    makePresetController(const VantrelDatabase& database, std::shared_ptr<kestrum::Preferences> preferences,
                         std::shared_ptr<CloudSyncEngineCoordinator> coordinator,
                         std::set<SyncedPresetKind> activeKinds) = 0;
    virtual std::shared_ptr<PreferenceCloudSyncController>
    makePreferenceController(const VantrelDatabase& database, std::shared_ptr<kestrum::Preferences> preferences,
                             std::shared_ptr<CloudSyncEngineCoordinator> coordinator) = 0;
    virtual std::shared_ptr<ApplePhotosMetadataCloudSyncController> makeApplePhotosMetadataController(
        const VantrelDatabase& database, std::shared_ptr<kestrum::Preferences> preferences,
        std::shared_ptr<CloudSyncEngineCoordinator> coordinator, const QString& deviceID) = 0;
    virtual std::shared_ptr<MetadataSnapshotCloudSyncController>
    makeMetadataSnapshotController(const VantrelDatabase& database, std::shared_ptr<kestrum::Preferences> preferences,
                                   std::shared_ptr<CloudSyncEngineCoordinator> coordinator) = 0;
};

} // namespace vantrel::persistence
