#pragma once

#include "persistence/sync/ApplePhotosMetadataCloudSyncController.h"
#include "persistence/sync/InertCloudSyncBackend.h"
#include "persistence/sync/PresetCloudSyncController.h"

#include <optional>

namespace vantrel::test {

// The local sync backend, with the preset and Photos-library controllers
// replaced by recorders so tests see how the state configures them and can
// deliver remote changes.
class RecordingSyncBackend final : public persistence::CloudSyncBackend {
public:
    class PresetController final : public persistence::PresetCloudSyncController {
    public:
        void setRemoteChangeHandler(RemoteChangeHandler handler) override { handler_ = std::move(handler); }
        void start() override { ++starts; }
        void enqueueLocalChanges(const std::shared_ptr<persistence::CloudSyncEngine>&) override {}
        void deliverRemoteChange(const std::set<persistence::SyncedPresetKind>& kinds) const { handler_(kinds); }
        int starts = 0;

    private:
        RemoteChangeHandler handler_;
    };

    class PhotosController final : public persistence::ApplePhotosMetadataCloudSyncController {
    public:
        void setRemoteChangeHandler(RemoteChangeHandler handler) override { handler_ = std::move(handler); }
        void setEnabled(bool value) override { enabled = value; }
        void noteLocalChanges() override {}
        void deliverRemoteChange(const QSet<QString>& identifiers) const { handler_(identifiers); }
        std::optional<bool> enabled;

    private:
        RemoteChangeHandler handler_;
    };

    std::shared_ptr<persistence::CloudSyncEngine> makeEngine() override { return inert_.makeEngine(); }
    std::shared_ptr<persistence::PresetCloudSyncController>
    makePresetController(const persistence::VantrelDatabase&, std::shared_ptr<kestrum::Preferences>,
                         std::shared_ptr<persistence::CloudSyncEngineCoordinator>,
                         std::set<persistence::SyncedPresetKind>) override
    {
        return presets;
    }
    std::shared_ptr<persistence::PreferenceCloudSyncController>
    makePreferenceController(const persistence::VantrelDatabase& database,
                             std::shared_ptr<kestrum::Preferences> preferences,
                             std::shared_ptr<persistence::CloudSyncEngineCoordinator> coordinator) override
    {
        return inert_.makePreferenceController(database, std::move(preferences), std::move(coordinator));
    }
    std::shared_ptr<persistence::ApplePhotosMetadataCloudSyncController>
    makeApplePhotosMetadataController(const persistence::VantrelDatabase&, std::shared_ptr<kestrum::Preferences>,
                                      std::shared_ptr<persistence::CloudSyncEngineCoordinator>, const QString&) override
    {
        return photos;
    }
    std::shared_ptr<persistence::MetadataSnapshotCloudSyncController>
    makeMetadataSnapshotController(const persistence::VantrelDatabase& database,
                                   std::shared_ptr<kestrum::Preferences> preferences,
                                   std::shared_ptr<persistence::CloudSyncEngineCoordinator> coordinator) override
    {
        return inert_.makeMetadataSnapshotController(database, std::move(preferences), std::move(coordinator));
    }

    std::shared_ptr<PresetController> presets = std::make_shared<PresetController>();
    std::shared_ptr<PhotosController> photos = std::make_shared<PhotosController>();

private:
    persistence::InertCloudSyncBackend inert_;
};

} // namespace vantrel::test
