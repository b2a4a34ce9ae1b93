#include "persistence/VantrelStore.h"

#include "persistence/records/MetadataSnapshotCloudSyncSettings.h"
#include "persistence/stores/ApplePhotosAssetCacheStore.h"
#include "persistence/stores/BinPresetStore.h"
#include "persistence/stores/BookmarkStore.h"
#include "persistence/stores/CodeReplacementRecordStore.h"
#include "persistence/stores/CustomOrderStore.h"
#include "persistence/stores/EXIFCameraPresetStore.h"
#include "persistence/stores/FTPServerStore.h"
#include "persistence/stores/FilterPresetStore.h"
#include "persistence/stores/GeocodeCacheStore.h"
#include "persistence/stores/IngestStore.h"
#include "persistence/stores/KeybindingPresetStore.h"
#include "persistence/stores/MetadataOverlayStore.h"
#include "persistence/stores/MetadataSnapshotStore.h"
#include "persistence/stores/NetworkLocationStore.h"
#include "persistence/stores/PhotoStateStore.h"
#include "persistence/stores/RecentCullFolderStore.h"
#include "persistence/stores/SavedKeywordStore.h"
#include "persistence/stores/SessionVariablePresetStore.h"
#include "persistence/stores/TemplatePresetStore.h"
#include "persistence/stores/TemplatesStore.h"
#include "persistence/stores/WorkflowStore.h"
#include "persistence/sync/ApplePhotosMetadataCloudSyncController.h"
#include "persistence/sync/CloudSyncEngine.h"
#include "persistence/sync/CloudSyncEngineCoordinator.h"
#include "persistence/sync/InertCloudSyncBackend.h"
#include "persistence/sync/MetadataSnapshotCloudSyncController.h"
#include "persistence/sync/PreferenceCloudSyncController.h"
#include "persistence/sync/PresetCloudSyncController.h"

#include "Kestrum/core/Preferences.h"

#include <QCoreApplication>
#include <QThread>
#include <QUuid>

namespace vantrel::persistence {

namespace {

// Runs `work` on the GUI thread: at once when called there, else queued.
void runOnGuiThread(std::function<void()> work)
{
    auto* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

// This device's identifier for the photo library's metadata sync; created
// (lower-case UUID text) and stored on first use.
QString applePhotosMetadataDeviceID(kestrum::Preferences& preferences)
{
    const QString stored = preferences.stringValue(VantrelStore::applePhotosMetadataDeviceIDKey);
    if (!stored.isEmpty())
        return stored;
    const QString created = DatabaseValue::uuidText(QUuid::createUuid());
    preferences.setValue(VantrelStore::applePhotosMetadataDeviceIDKey, created);
    return created;
}

// The hook of a store whose participant's changes the engine sends: once
// the engine runs and the participant is active, the controller queues the
// pending outbox rows with it. Before that it does nothing.
template <typename Controller>
std::function<void()> engineSyncHook(std::weak_ptr<CloudSyncEngineCoordinator> weakCoordinator,
                                     CloudSyncParticipant participant,
                                     std::shared_ptr<Controller> (CloudSyncEngineCoordinator::*controller)() const)
{
    return [weakCoordinator = std::move(weakCoordinator), participant, controller] {
        const auto coordinator = weakCoordinator.lock();
        if (!coordinator || !coordinator->isParticipantActive(participant))
            return;
        const auto engine = coordinator->syncEngine();
        if (!engine)
            return;
        if (const auto found = ((*coordinator).*controller)())
            found->enqueueLocalChanges(engine);
    };
}

template <typename Store> void reloadIfAlive(const std::weak_ptr<Store>& store)
{
    if (const auto alive = store.lock())
        alive->reload();
}

} // namespace

VantrelStore::VantrelStore(VantrelDatabase openedDatabase, std::shared_ptr<kestrum::Preferences> preferences,
                           std::shared_ptr<CloudSyncBackend> syncBackend)
    : database(std::move(openedDatabase)), preferences_(std::move(preferences))
{
    if (!syncBackend)
        syncBackend = std::make_shared<InertCloudSyncBackend>();
    const auto& connection = database.database;

    cloudSyncEngine =
        std::make_shared<CloudSyncEngineCoordinator>([backend = syncBackend] { return backend->makeEngine(); });
    std::set<SyncedPresetKind> allKinds;
    for (const auto kind : allSyncedPresetKinds())
        allKinds.insert(kind);
    presetCloudSync = syncBackend->makePresetController(database, preferences_, cloudSyncEngine, allKinds);
    preferenceCloudSync = syncBackend->makePreferenceController(database, preferences_, cloudSyncEngine);
    applePhotosMetadataCloudSync = syncBackend->makeApplePhotosMetadataController(
        database, preferences_, cloudSyncEngine, applePhotosMetadataDeviceID(*preferences_));

    const std::weak_ptr<CloudSyncEngineCoordinator> weakCoordinator = cloudSyncEngine;
    const auto presetHook =
        engineSyncHook(weakCoordinator, CloudSyncParticipant::presets, &CloudSyncEngineCoordinator::presetController);
    const auto manifestHook = engineSyncHook(weakCoordinator, CloudSyncParticipant::metadataSnapshots,
                                             &CloudSyncEngineCoordinator::metadataSnapshotController);
    const auto applePhotosMetadataHook =
        [weakController = std::weak_ptr<ApplePhotosMetadataCloudSyncController>(applePhotosMetadataCloudSync)] {
            if (const auto controller = weakController.lock())
                controller->noteLocalChanges();
        };

    metadataOverlays = std::make_shared<MetadataOverlayStore>(connection, applePhotosMetadataHook);
    applePhotosAssetCache = std::make_shared<ApplePhotosAssetCacheStore>(connection);
    metadataSnapshotCloudSync = syncBackend->makeMetadataSnapshotController(database, preferences_, cloudSyncEngine);
    metadataSnapshots = std::make_shared<MetadataSnapshotStore>(connection, manifestHook);
    metadataSnapshots->load();
    templates = std::make_shared<TemplatesStore>(connection, presetHook);
    templates->reload();
    photoStates = std::make_shared<PhotoStateStore>(connection);
    templatePresets = std::make_shared<TemplatePresetStore>(connection, presetHook);
    templatePresets->seedBuiltInPresets();
    templatePresets->reload();
    codeReplacements = std::make_shared<CodeReplacementRecordStore>(connection, presetHook);
    codeReplacements->reload();
    savedKeywords = std::make_shared<SavedKeywordStore>(connection, presetHook);
    savedKeywords->reload();
    recentCullFolders = std::make_shared<RecentCullFolderStore>(connection);
    recentCullFolders->reload();
    bookmarks = std::make_shared<BookmarkStore>(connection);
    bookmarks->load();
    networkLocations = std::make_shared<NetworkLocationStore>(connection);
    networkLocations->load();
    ftpServers = std::make_shared<FTPServerStore>(connection);
    ftpServers->load();
    keybindingPresets = std::make_shared<KeybindingPresetStore>(connection, presetHook);
    keybindingPresets->reload();
    geocodeCache = std::make_shared<GeocodeCacheStore>(connection);
    workflows = std::make_shared<WorkflowStore>(connection);
    workflows->reload();
    filterPresets = std::make_shared<FilterPresetStore>(connection, presetHook);
    filterPresets->reload();
    exifCameraPresets = std::make_shared<EXIFCameraPresetStore>(connection, presetHook);
    exifCameraPresets->reload();
    ingest = std::make_shared<IngestStore>(connection);
    ingest->loadPresets();
    sessionVariablePresets = std::make_shared<SessionVariablePresetStore>(connection);
    sessionVariablePresets->reload();
    binPresets = std::make_shared<BinPresetStore>(connection);
    binPresets->reload();
    customOrders = std::make_shared<CustomOrderStore>(connection);
}

void VantrelStore::connectCloudSyncControllers() const
{
    cloudSyncEngine->setControllers(presetCloudSync, preferenceCloudSync, applePhotosMetadataCloudSync,
                                    metadataSnapshotCloudSync);
}

void VantrelStore::startPresetCloudSync(PresetRemoteChangeHandler onRemoteChange) const
{
    const std::weak_ptr<TemplatesStore> weakTemplates = templates;
    const std::weak_ptr<TemplatePresetStore> weakTemplatePresets = templatePresets;
    const std::weak_ptr<FilterPresetStore> weakFilterPresets = filterPresets;
    const std::weak_ptr<EXIFCameraPresetStore> weakEXIFCameraPresets = exifCameraPresets;
    const std::weak_ptr<KeybindingPresetStore> weakKeybindingPresets = keybindingPresets;
    const std::weak_ptr<CodeReplacementRecordStore> weakCodeReplacements = codeReplacements;
    const std::weak_ptr<SavedKeywordStore> weakSavedKeywords = savedKeywords;
    presetCloudSync->setRemoteChangeHandler([=](const std::set<SyncedPresetKind>& changed) {
        runOnGuiThread([=] {
            const auto has = [&](SyncedPresetKind kind) { return changed.count(kind) > 0; };
            if (has(SyncedPresetKind::iptcTemplate))
                reloadIfAlive(weakTemplates);
            if (has(SyncedPresetKind::pathTemplatePreset))
                reloadIfAlive(weakTemplatePresets);
            if (has(SyncedPresetKind::filterPreset))
                reloadIfAlive(weakFilterPresets);
            if (has(SyncedPresetKind::exifCameraPreset))
                reloadIfAlive(weakEXIFCameraPresets);
            if (has(SyncedPresetKind::keybindingPreset))
                reloadIfAlive(weakKeybindingPresets);
            if (has(SyncedPresetKind::codeReplacement))
                reloadIfAlive(weakCodeReplacements);
            if (has(SyncedPresetKind::savedKeyword))
                reloadIfAlive(weakSavedKeywords);
            if (onRemoteChange)
                onRemoteChange(changed);
        });
    });
    presetCloudSync->start();
}

void VantrelStore::startApplePhotosMetadataCloudSync(bool enabled, ApplePhotosRemoteChangeHandler onRemoteChange) const
{
    applePhotosMetadataCloudSync->setRemoteChangeHandler([onRemoteChange](const QSet<QString>& changed) {
        runOnGuiThread([onRemoteChange, changed] {
            if (onRemoteChange)
                onRemoteChange(changed);
        });
    });
    applePhotosMetadataCloudSync->setEnabled(enabled);
}

void VantrelStore::startMetadataSnapshotCloudSync() const
{
    const std::weak_ptr<MetadataSnapshotStore> weakSnapshots = metadataSnapshots;
    metadataSnapshotCloudSync->setRemoteChangeHandler([weakSnapshots] {
        runOnGuiThread([weakSnapshots] {
            if (const auto snapshots = weakSnapshots.lock())
                snapshots->load();
        });
    });
    cloudSyncEngine->setParticipantActive(MetadataSnapshotCloudSyncSettings::isEnabled(*preferences_),
                                          CloudSyncParticipant::metadataSnapshots);
}

void VantrelStore::startCloudSyncEngine() const
{
    cloudSyncEngine->setReady(true);
    cloudSyncEngine->start();
}

} // namespace vantrel::persistence
