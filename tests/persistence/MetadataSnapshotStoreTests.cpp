#include "persistence/stores/MetadataSnapshotChangedDuringPublicationError.h"
#include "persistence/stores/MetadataSnapshotStore.h"
#include "persistence/stores/VellosetPublishingError.h"

#include "Kestrum/manifest/MetadataSnapshotCodec.h"

#include "ManifestTestDatabases.h"
#include "PersistenceLogCapture.h"
#include "tests/support/UTCDateTime.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

using namespace vantrel::persistence;
using kestrum::CloudMetadataSnapshot;
using kestrum::MetadataSnapshotMembershipMode;
using kestrum::MetadataSnapshotSourceKind;
using vantrel::test::utc;

namespace {

const QString snapshotTestDevice = QStringLiteral("device-a");
const QString snapshotTestOtherDevice = QStringLiteral("device-b");

CloudMetadataSnapshot snapshotTestManifest(const QString& name, const QDateTime& updatedAt,
                                           const QString& producer = snapshotTestDevice, int entries = 2)
{
    CloudMetadataSnapshot snapshot;
    snapshot.id = QUuid::createUuid();
    snapshot.name = name;
    snapshot.sourceDisplayName = QStringLiteral("Card");
    snapshot.sourceKind = MetadataSnapshotSourceKind::camera;
    snapshot.producerDeviceID = producer;
    snapshot.producerDeviceName = QStringLiteral("Studio");
    snapshot.membershipMode = MetadataSnapshotMembershipMode::liveFilter;
    snapshot.createdAt = utc(2025, 1, 2, 3, 4, 5);
    snapshot.updatedAt = updatedAt;
    for (int index = 0; index < entries; ++index)
        snapshot.entries.push_back({QStringLiteral("IMG_%1").arg(index), std::nullopt});
    return snapshot;
}

struct SnapshotOutboxRow {
    QString operation;
    QDateTime updatedAt;
    friend bool operator==(const SnapshotOutboxRow&, const SnapshotOutboxRow&) = default;
};

class MetadataSnapshotStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<DatabaseConnection> connection = vantrel::test::manifestTablesDatabase();
    int hookCalls = 0;
    int changeSignals = 0;
    std::unique_ptr<MetadataSnapshotStore> store;

    void SetUp() override { makeStore(); }

    void makeStore()
    {
        store = std::make_unique<MetadataSnapshotStore>(connection, [this] { ++hookCalls; });
        QObject::connect(store.get(), &MetadataSnapshotStore::snapshotsChanged, [this] { ++changeSignals; });
    }

    void publishOwn(const CloudMetadataSnapshot& snapshot, bool requireExisting = false)
    {
        store->publish(snapshot, QStringLiteral("source-1"), snapshot.producerDeviceID, requireExisting,
                       MetadataSnapshotMembershipMode::liveFilter,
                       QUuid(QStringLiteral("{6f1c2d3e-0000-4000-8000-000000000001}")));
    }

    qint64 count(const QString& table)
    {
        return *connection->read(
            [&](Database& database) { return database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM ") + table); });
    }

    std::optional<SnapshotOutboxRow> outbox(const QUuid& id)
    {
        return connection->read([&](Database& database) -> std::optional<SnapshotOutboxRow> {
            const auto row = database.fetchOne(
                QStringLiteral("SELECT operation, updatedAt FROM metadata_snapshot_sync_outbox WHERE snapshotID = ?"),
                {id});
            if (!row)
                return std::nullopt;
            return SnapshotOutboxRow{row->text(QStringLiteral("operation")), row->date(QStringLiteral("updatedAt"))};
        });
    }

    std::optional<DatabaseRow> localSource(const QUuid& id)
    {
        return connection->read([&](Database& database) {
            return database.fetchOne(
                QStringLiteral("SELECT * FROM metadata_snapshot_local_sources WHERE snapshotID = ?"), {id});
        });
    }

    void execute(const QString& sql, const DatabaseArguments& arguments = {})
    {
        connection->write([&](Database& database) { database.execute(sql, arguments); });
    }

    // A manifest row written directly, as the sync writes received ones.
    void insertRawRow(const QString& id, const QString& sourceKind, const QByteArray& data,
                      const QString& name = QStringLiteral("raw"))
    {
        execute(QStringLiteral("INSERT INTO metadata_snapshots VALUES (?, ?, 'Card', ?, 'device-b', 'Other', "
                               "'2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000', 0, 2, ?)"),
                {id, name, sourceKind, data});
    }
};

template <typename Operation>
void expectPublishingError(VellosetPublishingError::Kind kind, const QString& message, Operation&& operation)
{
    try {
        operation();
        ADD_FAILURE() << "no error thrown";
    } catch (const VellosetPublishingError& error) {
        EXPECT_EQ(error.kind, kind);
        EXPECT_EQ(error.message(), message);
    }
}

TEST_F(MetadataSnapshotStoreTest, EmptyDatabaseListsNothingAndEqualReloadsStaySilent)
{
    EXPECT_TRUE(store->snapshots().empty());
    store->load();
    store->load();
    EXPECT_EQ(changeSignals, 0);

    publishOwn(snapshotTestManifest(QStringLiteral("One"), utc(2025, 2, 1)));
    EXPECT_EQ(changeSignals, 1);
    store->load();
    EXPECT_EQ(changeSignals, 1);
}

TEST_F(MetadataSnapshotStoreTest, PublishWritesRowLocalSourceAndOutboxInOneChange)
{
    const CloudMetadataSnapshot snapshot =
        snapshotTestManifest(QStringLiteral("Shoot"), utc(2025, 3, 4, 5, 6, 7), snapshotTestDevice, 3);
    publishOwn(snapshot);

    EXPECT_EQ(hookCalls, 1);
    ASSERT_EQ(store->snapshots().size(), 1u);
    const MetadataSnapshotSummary& summary = store->snapshots().front();
    EXPECT_EQ(summary.id, snapshot.id);
    EXPECT_EQ(summary.name, QStringLiteral("Shoot"));
    EXPECT_EQ(summary.sourceKind, MetadataSnapshotSourceKind::camera);
    EXPECT_EQ(summary.itemCount, 3);
    EXPECT_EQ(summary.schemaVersion, 2);
    EXPECT_EQ(summary.updatedAt, snapshot.updatedAt);
    EXPECT_EQ(summary.syncStatus, MetadataSnapshotSyncStatus::pending);
    EXPECT_EQ(summary.localSourceIdentifier, QStringLiteral("source-1"));
    EXPECT_EQ(summary.membershipMode, MetadataSnapshotMembershipMode::liveFilter);
    EXPECT_EQ(summary.filterPresetID, QUuid(QStringLiteral("{6f1c2d3e-0000-4000-8000-000000000001}")));

    EXPECT_EQ(outbox(snapshot.id), (SnapshotOutboxRow{QStringLiteral("save"), snapshot.updatedAt}));
    const auto source = localSource(snapshot.id);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->text(QStringLiteral("membershipMode")), QStringLiteral("liveFilter"));
    EXPECT_EQ(source->text(QStringLiteral("filterPresetID")), QStringLiteral("6f1c2d3e-0000-4000-8000-000000000001"));

    // Ids are stored as lower-case text, and the stored bytes are the codec's.
    EXPECT_EQ(connection->read([&](Database& database) {
        return database.fetchText(QStringLiteral("SELECT id FROM metadata_snapshots"));
    }),
              snapshot.id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(store->storedSnapshotData(snapshot.id), kestrum::MetadataSnapshotCodec::encode(snapshot));
    EXPECT_EQ(store->cloudSnapshot(snapshot.id), snapshot);
}

TEST_F(MetadataSnapshotStoreTest, PublishRefusesWithoutTheProducersIdentity)
{
    const CloudMetadataSnapshot stored =
        snapshotTestManifest(QStringLiteral("Theirs"), utc(2025, 1, 1), snapshotTestOtherDevice);
    publishOwn(stored);
    hookCalls = 0;
    changeSignals = 0;

    CloudMetadataSnapshot takeover = stored;
    takeover.producerDeviceID = snapshotTestDevice;
    const CloudMetadataSnapshot fresh = snapshotTestManifest(QStringLiteral("Fresh"), utc(2025, 1, 2));

    struct Case {
        const char* name;
        CloudMetadataSnapshot snapshot;
        QString identity;
        bool requireExisting;
        VellosetPublishingError::Kind kind;
        QString message;
    };
    const Case cases[] = {
        {"empty identity", fresh, QString(), false, VellosetPublishingError::Kind::producerIdentityRequired,
         QStringLiteral("A producer identity is required to publish Velloset.")},
        {"identity not the manifest's producer", fresh, snapshotTestOtherDevice, false,
         VellosetPublishingError::Kind::producerMismatch,
         QStringLiteral("Only the device that created this Velloset can update it.")},
        {"stored row has another producer", takeover, snapshotTestDevice, false,
         VellosetPublishingError::Kind::producerMismatch,
         QStringLiteral("Only the device that created this Velloset can update it.")},
        {"required row missing", fresh, snapshotTestDevice, true, VellosetPublishingError::Kind::recordUnavailable,
         QStringLiteral("This Velloset is no longer available.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPublishingError(c.kind, c.message, [&] {
            store->publish(c.snapshot, QStringLiteral("source-9"), c.identity, c.requireExisting,
                           MetadataSnapshotMembershipMode::fixed, std::nullopt);
        });
    }
    EXPECT_EQ(count(QStringLiteral("metadata_snapshots")), 1);
    EXPECT_EQ(localSource(stored.id)->text(QStringLiteral("sourceIdentifier")), QStringLiteral("source-1"));
    EXPECT_EQ(store->cloudSnapshot(stored.id)->producerDeviceID, snapshotTestOtherDevice);
    EXPECT_EQ(hookCalls, 0);
    EXPECT_EQ(changeSignals, 0);
}

TEST_F(MetadataSnapshotStoreTest, PublishWithRequireExistingAfterDeletionFailsAndWithoutItRecreates)
{
    const CloudMetadataSnapshot snapshot = snapshotTestManifest(QStringLiteral("Gone"), utc(2025, 1, 1));
    publishOwn(snapshot);
    store->deleteSnapshot(snapshot.id, utc(2025, 1, 3));
    expectPublishingError(VellosetPublishingError::Kind::recordUnavailable,
                          QStringLiteral("This Velloset is no longer available."), [&] { publishOwn(snapshot, true); });
    publishOwn(snapshot, false);
    ASSERT_EQ(store->snapshots().size(), 1u);
    EXPECT_EQ(outbox(snapshot.id), (SnapshotOutboxRow{QStringLiteral("save"), snapshot.updatedAt}));
}

TEST_F(MetadataSnapshotStoreTest, ListsNewestFirstThenByNameIgnoringCase)
{
    publishOwn(snapshotTestManifest(QStringLiteral("beta"), utc(2025, 1, 1)));
    publishOwn(snapshotTestManifest(QStringLiteral("Alpha"), utc(2025, 1, 1)));
    publishOwn(snapshotTestManifest(QStringLiteral("newest"), utc(2025, 6, 1)));
    publishOwn(snapshotTestManifest(QStringLiteral("Gamma"), utc(2025, 1, 1)));
    QStringList names;
    for (const auto& summary : store->snapshots())
        names << summary.name;
    EXPECT_EQ(names, (QStringList{"newest", "Alpha", "beta", "Gamma"}));
}

TEST_F(MetadataSnapshotStoreTest, PendingUntilTheSyncClearsTheOutboxRow)
{
    const CloudMetadataSnapshot snapshot = snapshotTestManifest(QStringLiteral("Sync"), utc(2025, 1, 1));
    publishOwn(snapshot);
    EXPECT_EQ(store->snapshots().front().syncStatus, MetadataSnapshotSyncStatus::pending);
    execute(QStringLiteral("DELETE FROM metadata_snapshot_sync_outbox"));
    store->load();
    EXPECT_EQ(store->snapshots().front().syncStatus, MetadataSnapshotSyncStatus::synced);
}

TEST_F(MetadataSnapshotStoreTest, RowsThatDoNotMapAreLeftOutAndReceivedManifestsShowTheirOwnMode)
{
    CloudMetadataSnapshot received =
        snapshotTestManifest(QStringLiteral("received"), utc(2025, 1, 1), snapshotTestOtherDevice);
    received.membershipMode = MetadataSnapshotMembershipMode::liveFilter;
    const QUuid undecodable = QUuid::createUuid();
    insertRawRow(received.id.toString(QUuid::WithoutBraces).toLower(), QStringLiteral("camera"),
                 kestrum::MetadataSnapshotCodec::encode(received), QStringLiteral("received"));
    insertRawRow(undecodable.toString(QUuid::WithoutBraces), QStringLiteral("filesystem"), QByteArray("{not json"),
                 QStringLiteral("undecodable"));
    insertRawRow(QStringLiteral("not-a-uuid"), QStringLiteral("camera"), QByteArray("{}"));
    insertRawRow(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("ftp"), QByteArray("{}"));
    // A local-source row whose filter preset is not a UUID.
    const QUuid ownID = QUuid::createUuid();
    insertRawRow(ownID.toString(QUuid::WithoutBraces), QStringLiteral("applePhotos"), QByteArray("{}"),
                 QStringLiteral("own"));
    execute(QStringLiteral("INSERT INTO metadata_snapshot_local_sources VALUES (?, 'library', 'liveFilter', 'nope')"),
            {ownID});
    store->load();

    ASSERT_EQ(store->snapshots().size(), 3u);
    for (const auto& summary : store->snapshots()) {
        SCOPED_TRACE(summary.name.toStdString());
        EXPECT_EQ(summary.filterPresetID, std::nullopt);
        if (summary.name == QLatin1String("received")) {
            EXPECT_EQ(summary.id, received.id);
            EXPECT_EQ(summary.membershipMode, MetadataSnapshotMembershipMode::liveFilter);
            EXPECT_EQ(summary.localSourceIdentifier, std::nullopt);
            EXPECT_EQ(summary.syncStatus, MetadataSnapshotSyncStatus::synced);
        } else if (summary.name == QLatin1String("undecodable")) {
            EXPECT_EQ(summary.membershipMode, MetadataSnapshotMembershipMode::fixed);
        } else {
            EXPECT_EQ(summary.name, QStringLiteral("own"));
            EXPECT_EQ(summary.membershipMode, MetadataSnapshotMembershipMode::liveFilter);
            EXPECT_EQ(summary.localSourceIdentifier, QStringLiteral("library"));
        }
    }
}

TEST_F(MetadataSnapshotStoreTest, CloudSnapshotOfUnknownIdIsNothingAndUnsupportedVersionThrows)
{
    EXPECT_EQ(store->cloudSnapshot(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(store->storedSnapshotData(QUuid::createUuid()), std::nullopt);
    const QUuid id = QUuid::createUuid();
    insertRawRow(id.toString(QUuid::WithoutBraces), QStringLiteral("camera"), QByteArray(R"({"schemaVersion": 3})"));
    try {
        store->cloudSnapshot(id);
        ADD_FAILURE() << "no error thrown";
    } catch (const kestrum::MetadataSnapshotCodecError& error) {
        EXPECT_EQ(error.version, 3);
        EXPECT_EQ(error.message(), QStringLiteral("Velloset schema version 3 is not supported."));
    }
}

TEST_F(MetadataSnapshotStoreTest, FailedLoadKeepsTheListAndLogsUnderTheApplicationSubsystem)
{
    publishOwn(snapshotTestManifest(QStringLiteral("Kept"), utc(2025, 1, 1)));
    execute(QStringLiteral("DROP TABLE metadata_snapshot_local_sources"));
    vantrel::test::PersistenceLogCapture capture("com.brenvik.Vantrel.MetadataSnapshotStore");
    store->load();
    ASSERT_EQ(store->snapshots().size(), 1u);
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_EQ(capture.lines().front().type, QtCriticalMsg);
    EXPECT_TRUE(capture.texts().front().startsWith(QStringLiteral("Failed to load Velloset transfers: ")))
        << capture.texts().front().toStdString();
}

TEST_F(MetadataSnapshotStoreTest, RepublishOnlyWhenTheStoredBytesAreUnchanged)
{
    CloudMetadataSnapshot snapshot = snapshotTestManifest(QStringLiteral("Live"), utc(2025, 1, 1));
    publishOwn(snapshot);
    const auto basis = store->storedSnapshotData(snapshot.id);
    ASSERT_TRUE(basis);
    hookCalls = 0;

    snapshot.entries.push_back({QStringLiteral("IMG_9"), std::nullopt});
    snapshot.updatedAt = utc(2025, 1, 5);
    store->publishIfUnchanged(snapshot, QStringLiteral("source-1"), snapshotTestDevice, true,
                              MetadataSnapshotMembershipMode::liveFilter, std::nullopt, basis);
    EXPECT_EQ(store->snapshots().front().itemCount, 3);
    EXPECT_EQ(store->snapshots().front().updatedAt, utc(2025, 1, 5));
    EXPECT_EQ(hookCalls, 1);

    // Renamed meanwhile: the old basis no longer matches.
    const auto staleBasis = store->storedSnapshotData(snapshot.id);
    store->rename(snapshot.id, QStringLiteral("Renamed"), snapshotTestDevice, utc(2025, 1, 6));
    const auto before = store->snapshots();
    hookCalls = 0;
    snapshot.updatedAt = utc(2025, 1, 7);
    EXPECT_THROW(store->publishIfUnchanged(snapshot, QStringLiteral("source-1"), snapshotTestDevice, true,
                                           MetadataSnapshotMembershipMode::fixed, std::nullopt, staleBasis),
                 MetadataSnapshotChangedDuringPublicationError);
    EXPECT_EQ(store->snapshots(), before);
    EXPECT_EQ(store->cloudSnapshot(snapshot.id)->name, QStringLiteral("Renamed"));
    EXPECT_EQ(hookCalls, 0);

    // Deleted meanwhile: the same error, not recordUnavailable.
    const auto currentBasis = store->storedSnapshotData(snapshot.id);
    store->deleteSnapshot(snapshot.id, utc(2025, 1, 8));
    EXPECT_THROW(store->publishIfUnchanged(snapshot, QStringLiteral("source-1"), snapshotTestDevice, true,
                                           MetadataSnapshotMembershipMode::fixed, std::nullopt, currentBasis),
                 MetadataSnapshotChangedDuringPublicationError);
    EXPECT_EQ(count(QStringLiteral("metadata_snapshots")), 0);
    EXPECT_EQ(outbox(snapshot.id)->operation, QStringLiteral("delete"));
}

TEST_F(MetadataSnapshotStoreTest, RepublishFromAWorkerDeliversTheListOnTheStoresThread)
{
    const CloudMetadataSnapshot snapshot = snapshotTestManifest(QStringLiteral("Worker"), utc(2025, 1, 1));
    std::thread worker([&] {
        store->publishIfUnchanged(snapshot, QStringLiteral("source-1"), snapshotTestDevice, false,
                                  MetadataSnapshotMembershipMode::fixed, std::nullopt, std::nullopt);
    });
    worker.join();
    EXPECT_TRUE(store->snapshots().empty());
    EXPECT_EQ(hookCalls, 0);
    QCoreApplication::sendPostedEvents(store.get());
    ASSERT_EQ(store->snapshots().size(), 1u);
    EXPECT_EQ(store->snapshots().front().membershipMode, MetadataSnapshotMembershipMode::fixed);
    EXPECT_EQ(hookCalls, 1);
}

TEST_F(MetadataSnapshotStoreTest, ImportReplacesOwnRowWithFixedMembershipAndNoLocalSource)
{
    const CloudMetadataSnapshot snapshot = snapshotTestManifest(QStringLiteral("Mine"), utc(2025, 1, 1));
    publishOwn(snapshot);
    CloudMetadataSnapshot file = snapshot;
    file.updatedAt = utc(2025, 2, 2);
    store->importSnapshot(file);
    ASSERT_EQ(store->snapshots().size(), 1u);
    EXPECT_EQ(store->snapshots().front().membershipMode, MetadataSnapshotMembershipMode::fixed);
    EXPECT_EQ(store->snapshots().front().localSourceIdentifier, std::nullopt);
    EXPECT_EQ(store->cloudSnapshot(snapshot.id)->membershipMode, MetadataSnapshotMembershipMode::fixed);
    EXPECT_FALSE(localSource(snapshot.id));
    EXPECT_EQ(outbox(snapshot.id), (SnapshotOutboxRow{QStringLiteral("save"), utc(2025, 2, 2)}));

    CloudMetadataSnapshot foreign = file;
    foreign.producerDeviceID = snapshotTestOtherDevice;
    expectPublishingError(VellosetPublishingError::Kind::producerMismatch,
                          QStringLiteral("Only the device that created this Velloset can update it."),
                          [&] { store->importSnapshot(foreign); });
    CloudMetadataSnapshot anonymous = snapshotTestManifest(QStringLiteral("Nobody"), utc(2025, 1, 1), QString());
    expectPublishingError(VellosetPublishingError::Kind::producerIdentityRequired,
                          QStringLiteral("A producer identity is required to publish Velloset."),
                          [&] { store->importSnapshot(anonymous); });
    EXPECT_EQ(count(QStringLiteral("metadata_snapshots")), 1);
}

TEST_F(MetadataSnapshotStoreTest, RenameTrimsTheNameAndChecksTheProducer)
{
    const CloudMetadataSnapshot snapshot = snapshotTestManifest(QStringLiteral("Old"), utc(2025, 1, 1));
    publishOwn(snapshot);

    expectPublishingError(
        VellosetPublishingError::Kind::invalidName, QStringLiteral("Velloset name cannot be empty."),
        [&] { store->rename(snapshot.id, QStringLiteral(" \n\t "), snapshotTestDevice, utc(2025, 1, 2)); });
    expectPublishingError(VellosetPublishingError::Kind::producerIdentityRequired,
                          QStringLiteral("A producer identity is required to publish Velloset."),
                          [&] { store->rename(snapshot.id, QStringLiteral("New"), QString(), utc(2025, 1, 2)); });
    expectPublishingError(
        VellosetPublishingError::Kind::producerMismatch,
        QStringLiteral("Only the device that created this Velloset can update it."),
        [&] { store->rename(snapshot.id, QStringLiteral("New"), snapshotTestOtherDevice, utc(2025, 1, 2)); });
    expectPublishingError(
        VellosetPublishingError::Kind::recordUnavailable, QStringLiteral("This Velloset is no longer available."),
        [&] { store->rename(QUuid::createUuid(), QStringLiteral("New"), snapshotTestDevice, utc(2025, 1, 2)); });

    store->rename(snapshot.id, QStringLiteral("  New name \n"), snapshotTestDevice, utc(2025, 1, 9));
    EXPECT_EQ(store->snapshots().front().name, QStringLiteral("New name"));
    EXPECT_EQ(store->snapshots().front().updatedAt, utc(2025, 1, 9));
    EXPECT_EQ(store->cloudSnapshot(snapshot.id)->name, QStringLiteral("New name"));
    EXPECT_EQ(outbox(snapshot.id), (SnapshotOutboxRow{QStringLiteral("save"), utc(2025, 1, 9)}));
    EXPECT_EQ(localSource(snapshot.id)->text(QStringLiteral("sourceIdentifier")), QStringLiteral("source-1"));
}

TEST_F(MetadataSnapshotStoreTest, MembershipChangesOnlyForPublishedManifests)
{
    const CloudMetadataSnapshot snapshot = snapshotTestManifest(QStringLiteral("Own"), utc(2025, 1, 1));
    publishOwn(snapshot);
    store->updateMembership(snapshot.id, MetadataSnapshotMembershipMode::fixed, std::nullopt, snapshotTestDevice,
                            utc(2025, 1, 4));
    const auto& summary = store->snapshots().front();
    EXPECT_EQ(summary.membershipMode, MetadataSnapshotMembershipMode::fixed);
    EXPECT_EQ(summary.filterPresetID, std::nullopt);
    EXPECT_EQ(summary.localSourceIdentifier, QStringLiteral("source-1"));
    EXPECT_EQ(store->cloudSnapshot(snapshot.id)->membershipMode, MetadataSnapshotMembershipMode::fixed);
    EXPECT_EQ(outbox(snapshot.id), (SnapshotOutboxRow{QStringLiteral("save"), utc(2025, 1, 4)}));

    expectPublishingError(VellosetPublishingError::Kind::producerMismatch,
                          QStringLiteral("Only the device that created this Velloset can update it."), [&] {
                              store->updateMembership(snapshot.id, MetadataSnapshotMembershipMode::liveFilter,
                                                      std::nullopt, snapshotTestOtherDevice, utc(2025, 1, 5));
                          });

    // A manifest received from another device has no local source.
    const CloudMetadataSnapshot received =
        snapshotTestManifest(QStringLiteral("Received"), utc(2025, 1, 1), snapshotTestOtherDevice);
    insertRawRow(received.id.toString(QUuid::WithoutBraces), QStringLiteral("camera"),
                 kestrum::MetadataSnapshotCodec::encode(received));
    expectPublishingError(VellosetPublishingError::Kind::recordUnavailable,
                          QStringLiteral("This Velloset is no longer available."), [&] {
                              store->updateMembership(received.id, MetadataSnapshotMembershipMode::fixed, std::nullopt,
                                                      snapshotTestOtherDevice, utc(2025, 1, 5));
                          });
}

TEST_F(MetadataSnapshotStoreTest, DeleteQueuesOneRowEvenForUnknownIdsAndLaterChangesReplaceIt)
{
    const QUuid unknown = QUuid::createUuid();
    store->deleteSnapshot(unknown, utc(2025, 1, 1));
    EXPECT_EQ(outbox(unknown), (SnapshotOutboxRow{QStringLiteral("delete"), utc(2025, 1, 1)}));
    EXPECT_EQ(hookCalls, 1);

    const CloudMetadataSnapshot snapshot = snapshotTestManifest(QStringLiteral("Twice"), utc(2025, 1, 1));
    publishOwn(snapshot);
    store->deleteSnapshot(snapshot.id, utc(2025, 1, 2));
    EXPECT_EQ(count(QStringLiteral("metadata_snapshot_sync_outbox")), 2);
    EXPECT_EQ(outbox(snapshot.id), (SnapshotOutboxRow{QStringLiteral("delete"), utc(2025, 1, 2)}));
    EXPECT_FALSE(localSource(snapshot.id));
    EXPECT_TRUE(store->snapshots().empty());
}

TEST_F(MetadataSnapshotStoreTest, AFailedOutboxWriteRollsTheWholeChangeBack)
{
    const CloudMetadataSnapshot kept = snapshotTestManifest(QStringLiteral("Kept"), utc(2025, 1, 1));
    publishOwn(kept);
    execute(QStringLiteral("CREATE TRIGGER refuse_outbox BEFORE UPDATE ON metadata_snapshot_sync_outbox "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    execute(QStringLiteral("CREATE TRIGGER refuse_outbox_insert BEFORE INSERT ON metadata_snapshot_sync_outbox "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    hookCalls = 0;
    changeSignals = 0;

    const CloudMetadataSnapshot fresh = snapshotTestManifest(QStringLiteral("Fresh"), utc(2025, 2, 1));
    EXPECT_THROW(publishOwn(fresh), DatabaseError);
    EXPECT_THROW(store->rename(kept.id, QStringLiteral("Other"), snapshotTestDevice, utc(2025, 2, 2)), DatabaseError);
    EXPECT_THROW(store->deleteSnapshot(kept.id, utc(2025, 2, 3)), DatabaseError);

    EXPECT_EQ(count(QStringLiteral("metadata_snapshots")), 1);
    EXPECT_EQ(count(QStringLiteral("metadata_snapshot_local_sources")), 1);
    EXPECT_FALSE(outbox(fresh.id));
    EXPECT_EQ(store->cloudSnapshot(kept.id)->name, QStringLiteral("Kept"));
    EXPECT_EQ(hookCalls, 0);
    EXPECT_EQ(changeSignals, 0);
}

} // namespace
