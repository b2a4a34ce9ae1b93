#pragma once

#include "persistence/database/VantrelDatabase.h"
#include "persistence/records/SyncedPresetKind.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <set>

namespace kestrum {
class Preferences;
}

namespace vantrel::persistence {

class ApplePhotosAssetCacheStore;
class ApplePhotosMetadataCloudSyncController;
class BinPresetStore;
class BookmarkStore;
class CloudSyncBackend;
class CloudSyncEngineCoordinator;
class CodeReplacementRecordStore;
class CustomOrderStore;
class EXIFCameraPresetStore;
class FTPServerStore;
class FilterPresetStore;
class GeocodeCacheStore;
class IngestStore;
class KeybindingPresetStore;
class MetadataOverlayStore;
class MetadataSnapshotCloudSyncController;
class MetadataSnapshotStore;
class NetworkLocationStore;
class PhotoStateStore;
class PreferenceCloudSyncController;
class PresetCloudSyncController;
class RecentCullFolderStore;
class SavedKeywordStore;
class SessionVariablePresetStore;
class TemplatePresetStore;
class TemplatesStore;
class WorkflowStore;

// The one way into the application's persistent data: built once at
// start-up over the opened database, it builds the sync coordinator and
// controllers and every feature store in a fixed order, loads the stores,
// and wires each synchronised store to the controller that must learn of
// its changes. Copies share the same objects. Build it, and call its start
// operations, on the GUI thread: the list stores live there.
//
// The start operations are to be called in this order: connectCloudSyncControllers,
// startPresetCloudSync, startApplePhotosMetadataCloudSync,
// startMetadataSnapshotCloudSync, startCloudSyncEngine. Each returns once
// the controller has taken it (controllers return at once).
struct VantrelStore {
    using PresetRemoteChangeHandler = std::function<void(const std::set<SyncedPresetKind>& changedKinds)>;
    using ApplePhotosRemoteChangeHandler = std::function<void(const QSet<QString>& changedItemIdentifiers)>;

    // The preference that holds this device's identifier for the photo
    // library's metadata sync (a lower-case UUID, written once).
    static inline const QString applePhotosMetadataDeviceIDKey =
        QStringLiteral("cloudSync.applePhotosMetadata.deviceID");
    static inline const QString applePhotosMetadataEnabledKey = QStringLiteral("cloudSync.applePhotosMetadata.enabled");

    // Never fails: stores report their own failed loads. `syncBackend`
    // builds the engine and controllers (InertCloudSyncBackend when none).
    VantrelStore(VantrelDatabase database, std::shared_ptr<kestrum::Preferences> preferences,
                 std::shared_ptr<CloudSyncBackend> syncBackend = {});

    void connectCloudSyncControllers() const;
    // `onRemoteChange` runs on the GUI thread after the stores of the changed
    // kinds have reloaded.
    void startPresetCloudSync(PresetRemoteChangeHandler onRemoteChange) const;
    void startApplePhotosMetadataCloudSync(bool enabled, ApplePhotosRemoteChangeHandler onRemoteChange) const;
    void startMetadataSnapshotCloudSync() const;
    void startCloudSyncEngine() const;

    VantrelDatabase database;
    std::shared_ptr<CloudSyncEngineCoordinator> cloudSyncEngine;
    std::shared_ptr<PresetCloudSyncController> presetCloudSync;
    std::shared_ptr<PreferenceCloudSyncController> preferenceCloudSync;
    std::shared_ptr<ApplePhotosMetadataCloudSyncController> applePhotosMetadataCloudSync;
    std::shared_ptr<MetadataSnapshotCloudSyncController> metadataSnapshotCloudSync;
    std::shared_ptr<MetadataSnapshotStore> metadataSnapshots;
    std::shared_ptr<MetadataOverlayStore> metadataOverlays;
    std::shared_ptr<ApplePhotosAssetCacheStore> applePhotosAssetCache;
    std::shared_ptr<TemplatesStore> templates;
    std::shared_ptr<PhotoStateStore> photoStates;
    std::shared_ptr<TemplatePresetStore> templatePresets;
    std::shared_ptr<CodeReplacementRecordStore> codeReplacements;
    std::shared_ptr<SavedKeywordStore> savedKeywords;
    std::shared_ptr<RecentCullFolderStore> recentCullFolders;
    std::shared_ptr<BookmarkStore> bookmarks;
    std::shared_ptr<NetworkLocationStore> networkLocations;
    std::shared_ptr<FTPServerStore> ftpServers;
    std::shared_ptr<KeybindingPresetStore> keybindingPresets;
    std::shared_ptr<GeocodeCacheStore> geocodeCache;
    std::shared_ptr<WorkflowStore> workflows;
    std::shared_ptr<FilterPresetStore> filterPresets;
    std::shared_ptr<EXIFCameraPresetStore> exifCameraPresets;
    std::shared_ptr<IngestStore> ingest;
    std::shared_ptr<SessionVariablePresetStore> sessionVariablePresets;
    std::shared_ptr<BinPresetStore> binPresets;
    std::shared_ptr<CustomOrderStore> customOrders;

private:
    std::shared_ptr<kestrum::Preferences> preferences_;
};

} // namespace vantrel::persistence
