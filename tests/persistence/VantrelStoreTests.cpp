#include "persistence/VantrelStore.h"
#include "persistence/records/FilterPresetRecord.h"
#include "persistence/records/SavedKeywordRecord.h"
#include "persistence/stores/FilterPresetStore.h"
#include "persistence/stores/MetadataSnapshotStore.h"
#include "persistence/stores/SavedKeywordStore.h"
#include "persistence/stores/TemplatesStore.h"
#include "persistence/sync/ApplePhotosMetadataCloudSyncController.h"
#include "persistence/sync/CloudSyncEngine.h"
#include "persistence/sync/CloudSyncEngineCoordinator.h"
#include "persistence/sync/InertCloudSyncBackend.h"
#include "persistence/sync/MetadataSnapshotCloudSyncController.h"
#include "persistence/sync/PreferenceCloudSyncController.h"
#include "persistence/sync/PresetCloudSyncController.h"

#include "Kestrum/core/Preferences.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantrel::persistence {
namespace {

// A sync backend whose controllers record what the facade asks of them and
// let the test deliver remote changes.
struct FacadeSyncRecord {
    PresetCloudSyncController::RemoteChangeHandler presetHandler;
    int presetStarts = 0;
    int presetEnqueues = 0;
    int snapshotEnqueues = 0;
    int photosNotes = 0;
    std::optional<bool> photosEnabled;
    QString deviceID;
};

class FacadeRecordingBackend final : public CloudSyncBackend {
public:
    explicit FacadeRecordingBackend(std::shared_ptr<FacadeSyncRecord> record) : record_(std::move(record)) {}

    std::shared_ptr<CloudSyncEngine> makeEngine() override { return InertCloudSyncBackend().makeEngine(); }
    std::shared_ptr<PresetCloudSyncController> makePresetController(const VantrelDatabase&,
                                                                    std::shared_ptr<kestrum::Preferences>,
                                                                    std::shared_ptr<CloudSyncEngineCoordinator>,
                                                                    std::set<SyncedPresetKind> kinds) override
    {
        EXPECT_EQ(kinds.size(), 7u);
        struct Controller final : PresetCloudSyncController {
            std::shared_ptr<FacadeSyncRecord> record;
            void setRemoteChangeHandler(RemoteChangeHandler handler) override
            {
                record->presetHandler = std::move(handler);
            }
            void start() override { ++record->presetStarts; }
            void enqueueLocalChanges(const std::shared_ptr<CloudSyncEngine>&) override { ++record->presetEnqueues; }
        };
        auto controller = std::make_shared<Controller>();
        controller->record = record_;
        return controller;
    }
    std::shared_ptr<PreferenceCloudSyncController>
    makePreferenceController(const VantrelDatabase& database, std::shared_ptr<kestrum::Preferences> preferences,
                             std::shared_ptr<CloudSyncEngineCoordinator> coordinator) override
    {
        return InertCloudSyncBackend().makePreferenceController(database, preferences, coordinator);
    }
    std::shared_ptr<ApplePhotosMetadataCloudSyncController>
    makeApplePhotosMetadataController(const VantrelDatabase&, std::shared_ptr<kestrum::Preferences>,
                                      std::shared_ptr<CloudSyncEngineCoordinator>, const QString& deviceID) override
    {
        record_->deviceID = deviceID;
        struct Controller final : ApplePhotosMetadataCloudSyncController {
            std::shared_ptr<FacadeSyncRecord> record;
            void setRemoteChangeHandler(RemoteChangeHandler) override {}
            void setEnabled(bool enabled) override { record->photosEnabled = enabled; }
            void noteLocalChanges() override { ++record->photosNotes; }
        };
        auto controller = std::make_shared<Controller>();
        controller->record = record_;
        return controller;
    }
    std::shared_ptr<MetadataSnapshotCloudSyncController>
    makeMetadataSnapshotController(const VantrelDatabase&, std::shared_ptr<kestrum::Preferences>,
                                   std::shared_ptr<CloudSyncEngineCoordinator>) override
    {
        struct Controller final : MetadataSnapshotCloudSyncController {
            std::shared_ptr<FacadeSyncRecord> record;
            void setRemoteChangeHandler(RemoteChangeHandler) override {}
            void enqueueLocalChanges(const std::shared_ptr<CloudSyncEngine>&) override { ++record->snapshotEnqueues; }
        };
        auto controller = std::make_shared<Controller>();
        controller->record = record_;
        return controller;
    }

private:
    std::shared_ptr<FacadeSyncRecord> record_;
};

struct VantrelStoreFixture : ::testing::Test {
    QTemporaryDir folder;
    std::shared_ptr<FacadeSyncRecord> record = std::make_shared<FacadeSyncRecord>();

    std::shared_ptr<kestrum::Preferences> preferences() const
    {
        return std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("preferences.json")));
    }
    VantrelStore makeStore(const std::shared_ptr<kestrum::Preferences>& preferences) const
    {
        return VantrelStore(VantrelDatabase::openInMemory(), preferences,
                            std::make_shared<FacadeRecordingBackend>(record));
    }
    static FilterPresetRecord filterPreset(const QString& name)
    {
        const auto now = QDateTime::currentDateTimeUtc();
        return FilterPresetRecord{QUuid::createUuid(), name, QByteArrayLiteral("{}"), now, now};
    }
    static void startEverything(const VantrelStore& store)
    {
        store.connectCloudSyncControllers();
        store.startPresetCloudSync({});
        store.startApplePhotosMetadataCloudSync(true, {});
        store.startMetadataSnapshotCloudSync();
        store.startCloudSyncEngine();
    }
};

TEST_F(VantrelStoreFixture, TheDeviceIdentifierIsMadeOnFirstLaunchAndKeptAfterwards)
{
    const auto first = preferences();
    ASSERT_FALSE(first->contains(VantrelStore::applePhotosMetadataDeviceIDKey));
    const auto store = makeStore(first);
    const QString made = first->stringValue(VantrelStore::applePhotosMetadataDeviceIDKey);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$")).match(made).hasMatch())
        << made.toStdString();
    EXPECT_EQ(record->deviceID, made);

    // The next launch reads the file again and hands the same identifier on.
    const auto next = makeStore(preferences());
    EXPECT_EQ(record->deviceID, made);
}

TEST_F(VantrelStoreFixture, ARemoteChangeReloadsTheStoresOfTheChangedKindsInOrderBeforeTheCallersHandler)
{
    const auto store = makeStore(preferences());
    std::vector<std::string> events;
    QObject::connect(store.filterPresets.get(), &FilterPresetStore::presetsChanged,
                     [&] { events.push_back("filters"); });
    QObject::connect(store.savedKeywords.get(), &SavedKeywordStore::keywordsChanged,
                     [&] { events.push_back("keywords"); });
    QObject::connect(store.templates.get(), &TemplatesStore::templatesChanged, [&] { events.push_back("templates"); });
    store.connectCloudSyncControllers();
    store.startPresetCloudSync([&](const std::set<SyncedPresetKind>& kinds) {
        events.push_back("handler");
        EXPECT_EQ(kinds, (std::set{SyncedPresetKind::filterPreset, SyncedPresetKind::savedKeyword}));
    });
    EXPECT_EQ(record->presetStarts, 1);
    ASSERT_TRUE(record->presetHandler);

    // Rows another device wrote, straight into the tables as the sync does.
    const auto keyword = SavedKeywordRecord::fromKeyword(QStringLiteral("Harbour"));
    store.database.database->write([&](Database& database) {
        database.execute(QStringLiteral("INSERT INTO saved_keywords (id, name) VALUES (?, ?)"),
                         {keyword.id.toString(QUuid::WithoutBraces).toLower(), keyword.name});
        database.execute(QStringLiteral("INSERT INTO filter_presets (id, name, filterRulesData, createdDate, "
                                        "modifiedDate) VALUES ('6c1f1fd2-0c56-4b8e-9f55-0f4f3c7e2a10', 'Picks', "
                                        "X'7B7D', '2026-01-01 00:00:00.000', '2026-01-01 00:00:00.000')"));
        database.execute(QStringLiteral("INSERT INTO iptc_templates (id, name, createdDate, modifiedDate) VALUES "
                                        "('0b0c7a52-8f0e-4a43-a3c5-3f4a7c9c1e11', 'Agency', "
                                        "'2026-01-01 00:00:00.000', '2026-01-01 00:00:00.000')"));
    });
    record->presetHandler({SyncedPresetKind::savedKeyword, SyncedPresetKind::filterPreset});

    EXPECT_EQ(events, (std::vector<std::string>{"filters", "keywords", "handler"}));
    EXPECT_EQ(store.filterPresets->presets().size(), 1u);
    EXPECT_TRUE(store.templates->templates().empty());
}

TEST_F(VantrelStoreFixture, PresetWritesReachTheControllerOnlyOnceTheEngineRuns)
{
    const auto store = makeStore(preferences());
    const auto outboxRows = [&] {
        return store.database.database->read([](Database& database) {
            return database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM preset_cloud_sync_outbox")).value_or(-1);
        });
    };
    const qint64 seeded = outboxRows();

    // Before the engine starts the trigger queues the row, the hook does nothing.
    store.filterPresets->insertPreset(filterPreset(QStringLiteral("Before")));
    EXPECT_EQ(outboxRows(), seeded + 1);
    EXPECT_EQ(record->presetEnqueues, 0);

    startEverything(store);
    EXPECT_TRUE(store.cloudSyncEngine->isReady());
    ASSERT_TRUE(store.cloudSyncEngine->syncEngine());
    store.filterPresets->insertPreset(filterPreset(QStringLiteral("After")));
    EXPECT_EQ(outboxRows(), seeded + 2);
    EXPECT_EQ(record->presetEnqueues, 1);
    EXPECT_EQ(record->photosEnabled, std::optional<bool>(true));
}

TEST_F(VantrelStoreFixture, TheManifestParticipantFollowsItsPreference)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        record = std::make_shared<FacadeSyncRecord>();
        const auto settings = preferences();
        settings->setValue(QStringLiteral("cloudSync.metadataSnapshots.enabled"), enabled);
        const auto store = makeStore(settings);
        startEverything(store);
        EXPECT_EQ(store.cloudSyncEngine->isParticipantActive(CloudSyncParticipant::metadataSnapshots), enabled);

        store.metadataSnapshots->deleteSnapshot(QUuid::createUuid(), QDateTime::currentDateTimeUtc());
        EXPECT_EQ(record->snapshotEnqueues, enabled ? 1 : 0);
    }
}

} // namespace
} // namespace vantrel::persistence
