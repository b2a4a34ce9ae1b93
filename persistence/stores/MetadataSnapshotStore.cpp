#include "persistence/stores/MetadataSnapshotStore.h"

#include "persistence/base/PersistenceLoggers.h"
#include "persistence/records/MetadataSnapshotSchema.h"
#include "persistence/stores/MetadataSnapshotChangedDuringPublicationError.h"
#include "persistence/stores/VellosetPublishingError.h"

#include "Kestrum/manifest/MetadataSnapshotCodec.h"

#include <QPointer>
#include <QThread>

namespace vantrel::persistence {

using kestrum::CloudMetadataSnapshot;
using kestrum::MetadataSnapshotMembershipMode;
using kestrum::MetadataSnapshotSourceKind;
using kestrum::MetadataSnapshotCodec::decode;
using kestrum::MetadataSnapshotCodec::encode;

namespace {

const QString snapshotStoreListQuery =
    QStringLiteral("SELECT s.*,\n"
                   "       CASE WHEN o.snapshotID IS NULL THEN 0 ELSE 1 END AS isPending,\n"
                   "       ls.sourceIdentifier AS localSourceIdentifier,\n"
                   "       ls.membershipMode AS membershipMode,\n"
                   "       ls.filterPresetID AS filterPresetID\n"
                   "FROM metadata_snapshots s\n"
                   "LEFT JOIN metadata_snapshot_sync_outbox o ON o.snapshotID = s.id\n"
                   "LEFT JOIN metadata_snapshot_local_sources ls ON ls.snapshotID = s.id\n"
                   "ORDER BY s.updatedAt DESC, s.name COLLATE NOCASE");
const QString snapshotStoreProducerLookup =
    QStringLiteral("SELECT producerDeviceID FROM metadata_snapshots WHERE id = ?");
const QString snapshotStoreStoredBytes = QStringLiteral("SELECT snapshotData FROM metadata_snapshots WHERE id = ?");
const QString snapshotStorePublishedWithSource =
    QStringLiteral("SELECT s.snapshotData, s.producerDeviceID, ls.sourceIdentifier\n"
                   "FROM metadata_snapshots s\n"
                   "JOIN metadata_snapshot_local_sources ls ON ls.snapshotID = s.id\n"
                   "WHERE s.id = ?");
const QString snapshotStoreLocalSourceUpsert =
    QStringLiteral("INSERT INTO metadata_snapshot_local_sources (\n"
                   "    snapshotID, sourceIdentifier, membershipMode, filterPresetID\n"
                   ")\n"
                   "VALUES (?, ?, ?, ?)\n"
                   "ON CONFLICT(snapshotID) DO UPDATE SET\n"
                   "    sourceIdentifier = excluded.sourceIdentifier,\n"
                   "    membershipMode = excluded.membershipMode,\n"
                   "    filterPresetID = excluded.filterPresetID");
const QString snapshotStoreOutboxUpsert =
    QStringLiteral("INSERT INTO metadata_snapshot_sync_outbox (snapshotID, operation, updatedAt)\n"
                   "VALUES (?, ?, ?)\n"
                   "ON CONFLICT(snapshotID) DO UPDATE SET\n"
                   "    operation = excluded.operation,\n"
                   "    updatedAt = excluded.updatedAt");
const QString snapshotStoreLocalSourceRemoval =
    QStringLiteral("DELETE FROM metadata_snapshot_local_sources WHERE snapshotID = ?");
const QString snapshotStoreManifestRemoval = QStringLiteral("DELETE FROM metadata_snapshots WHERE id = ?");

[[noreturn]] void throwPublishing(VellosetPublishingError::Kind kind)
{
    throw VellosetPublishingError(kind);
}

// The identity check before any publish: an identity is needed, and it must
// be the manifest's producer.
void checkPublishingIdentity(const CloudMetadataSnapshot& snapshot, const QString& producerIdentity)
{
    if (producerIdentity.isEmpty())
        throwPublishing(VellosetPublishingError::Kind::producerIdentityRequired);
    if (producerIdentity != snapshot.producerDeviceID)
        throwPublishing(VellosetPublishingError::Kind::producerMismatch);
}

void upsertSnapshotOutbox(Database& database, const QUuid& id, const QString& operation, const QDateTime& date)
{
    database.execute(snapshotStoreOutboxUpsert, {id, operation, date});
}

void upsertSnapshotLocalSource(Database& database, const QUuid& id, const QString& sourceIdentifier,
                               MetadataSnapshotMembershipMode mode, const std::optional<QUuid>& filterPresetID)
{
    database.execute(snapshotStoreLocalSourceUpsert, {id, sourceIdentifier, kestrum::toString(mode), filterPresetID});
}

// The publish transaction after the bytes are encoded: the existence and
// producer checks, the row, its local source and its outbox row.
void writeSnapshotPublication(Database& database, const CloudMetadataSnapshot& snapshot, const QByteArray& bytes,
                              const QString& sourceIdentifier, const QString& producerIdentity, bool requireExisting,
                              MetadataSnapshotMembershipMode mode, const std::optional<QUuid>& filterPresetID)
{
    const std::optional<QString> storedProducer = database.fetchText(snapshotStoreProducerLookup, {snapshot.id});
    if (!storedProducer && requireExisting)
        throwPublishing(VellosetPublishingError::Kind::recordUnavailable);
    if (storedProducer && *storedProducer != producerIdentity)
        throwPublishing(VellosetPublishingError::Kind::producerMismatch);
    MetadataSnapshotSchema::saveSnapshot(snapshot, bytes, database);
    upsertSnapshotLocalSource(database, snapshot.id, sourceIdentifier, mode, filterPresetID);
    upsertSnapshotOutbox(database, snapshot.id, QStringLiteral("save"), snapshot.updatedAt);
}

} // namespace

MetadataSnapshotStore::MetadataSnapshotStore(std::shared_ptr<DatabaseConnection> database,
                                             std::function<void()> onSyncChange, QObject* parent)
    : QObject(parent),
      store_(std::move(database), lcMetadataSnapshotStore, "Velloset transfers", std::move(onSyncChange))
{
    load();
}

void MetadataSnapshotStore::load()
{
    store_.load(snapshots_, LoadFailure::keepList, ListNotification::onlyWhenChanged, &fetchSummaries,
                [this] { emit snapshotsChanged(); });
}

void MetadataSnapshotStore::applyPublishedList(std::vector<MetadataSnapshotSummary> snapshots)
{
    if (replaceFeatureList(snapshots_, std::move(snapshots), ListNotification::onlyWhenChanged))
        emit snapshotsChanged();
    if (store_.onSyncChange())
        store_.onSyncChange()();
}

std::vector<MetadataSnapshotSummary> MetadataSnapshotStore::fetchSummaries(Database& database)
{
    std::vector<MetadataSnapshotSummary> summaries;
    for (const DatabaseRow& row : database.fetchAll(snapshotStoreListQuery)) {
        if (auto summary = makeSummary(row))
            summaries.push_back(std::move(*summary));
    }
    return summaries;
}

std::optional<MetadataSnapshotSummary> MetadataSnapshotStore::makeSummary(const DatabaseRow& row)
{
    const QString idText = row.text(QStringLiteral("id"));
    const QUuid id = idText.size() == 36 ? QUuid::fromString(idText) : QUuid();
    if (id.isNull() && idText != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    const auto sourceKind =
        kestrum::enumFromString<MetadataSnapshotSourceKind>(QStringView(row.text(QStringLiteral("sourceKind"))));
    if (!sourceKind)
        return std::nullopt;
    const bool isPending = row.boolean(QStringLiteral("isPending"));

    std::optional<CloudMetadataSnapshot> decoded;
    if (const auto data = row.optionalBytes(QStringLiteral("snapshotData"))) {
        try {
            decoded = decode(*data);
        } catch (...) {
            // A manifest whose JSON no longer decodes is still listed.
        }
    }

    MetadataSnapshotMembershipMode membershipMode =
        decoded ? decoded->membershipMode : MetadataSnapshotMembershipMode::fixed;
    if (const auto modeText = row.optionalText(QStringLiteral("membershipMode"))) {
        if (const auto mode = kestrum::enumFromString<MetadataSnapshotMembershipMode>(QStringView(*modeText)))
            membershipMode = *mode;
    }

    std::optional<QUuid> filterPresetID;
    if (const auto presetText = row.optionalText(QStringLiteral("filterPresetID"))) {
        const QUuid presetID = QUuid::fromString(*presetText);
        if (!presetID.isNull())
            filterPresetID = presetID;
    }

    return MetadataSnapshotSummary{
        id,
        row.text(QStringLiteral("name")),
        row.text(QStringLiteral("sourceDisplayName")),
        *sourceKind,
        row.text(QStringLiteral("producerDeviceID")),
        row.text(QStringLiteral("producerDeviceName")),
        row.date(QStringLiteral("createdAt")),
        row.date(QStringLiteral("updatedAt")),
        row.integer(QStringLiteral("itemCount")),
        row.integer(QStringLiteral("schemaVersion")),
        isPending ? MetadataSnapshotSyncStatus::pending : MetadataSnapshotSyncStatus::synced,
        row.optionalText(QStringLiteral("localSourceIdentifier")),
        membershipMode,
        filterPresetID,
    };
}

std::optional<CloudMetadataSnapshot> MetadataSnapshotStore::cloudSnapshot(const QUuid& id) const
{
    const auto data = storedSnapshotData(id);
    if (!data)
        return std::nullopt;
    return decode(*data);
}

std::optional<QByteArray> MetadataSnapshotStore::storedSnapshotData(const QUuid& id) const
{
    return store_.database().read(
        [&](Database& database) { return database.fetchBytes(snapshotStoreStoredBytes, {id}); });
}

void MetadataSnapshotStore::publish(const CloudMetadataSnapshot& snapshot, const QString& sourceIdentifier,
                                    const QString& producerIdentity, bool requireExisting,
                                    MetadataSnapshotMembershipMode membershipMode,
                                    const std::optional<QUuid>& filterPresetID)
{
    checkPublishingIdentity(snapshot, producerIdentity);
    const QByteArray bytes = encode(snapshot);
    store_.write(
        [&](Database& database) {
            writeSnapshotPublication(database, snapshot, bytes, sourceIdentifier, producerIdentity, requireExisting,
                                     membershipMode, filterPresetID);
        },
        [this] { load(); });
}

void MetadataSnapshotStore::publishIfUnchanged(const CloudMetadataSnapshot& snapshot, const QString& sourceIdentifier,
                                               const QString& producerIdentity, bool requireExisting,
                                               MetadataSnapshotMembershipMode membershipMode,
                                               const std::optional<QUuid>& filterPresetID,
                                               const std::optional<QByteArray>& basedOnSnapshotData)
{
    checkPublishingIdentity(snapshot, producerIdentity);
    auto summaries = store_.database().write([&](Database& database) {
        if (basedOnSnapshotData) {
            const auto stored = database.fetchBytes(snapshotStoreStoredBytes, {snapshot.id});
            if (!stored || *stored != *basedOnSnapshotData)
                throw MetadataSnapshotChangedDuringPublicationError();
        }
        const QByteArray bytes = encode(snapshot);
        writeSnapshotPublication(database, snapshot, bytes, sourceIdentifier, producerIdentity, requireExisting,
                                 membershipMode, filterPresetID);
        return fetchSummaries(database);
    });

    if (QThread::currentThread() == thread()) {
        applyPublishedList(std::move(summaries));
        return;
    }
    // Back on the store's thread; events posted to it run in order, so a
    // caller's own continuation posted after this returns sees the new list.
    QMetaObject::invokeMethod(
        this,
        [guard = QPointer<MetadataSnapshotStore>(this), summaries = std::move(summaries)]() mutable {
            if (guard)
                guard->applyPublishedList(std::move(summaries));
        },
        Qt::QueuedConnection);
}

void MetadataSnapshotStore::importSnapshot(const CloudMetadataSnapshot& snapshot)
{
    if (snapshot.producerDeviceID.isEmpty())
        throwPublishing(VellosetPublishingError::Kind::producerIdentityRequired);
    CloudMetadataSnapshot copy = snapshot;
    copy.membershipMode = MetadataSnapshotMembershipMode::fixed;
    const QByteArray bytes = encode(copy);
    store_.write(
        [&](Database& database) {
            const auto storedProducer = database.fetchText(snapshotStoreProducerLookup, {copy.id});
            if (storedProducer && *storedProducer != copy.producerDeviceID)
                throwPublishing(VellosetPublishingError::Kind::producerMismatch);
            MetadataSnapshotSchema::saveSnapshot(copy, bytes, database);
            database.execute(snapshotStoreLocalSourceRemoval, {copy.id});
            upsertSnapshotOutbox(database, copy.id, QStringLiteral("save"), snapshot.updatedAt);
        },
        [this] { load(); });
}

void MetadataSnapshotStore::rename(const QUuid& id, const QString& newName, const QString& producerIdentity,
                                   const QDateTime& date)
{
    const QString name = newName.trimmed();
    if (name.isEmpty())
        throwPublishing(VellosetPublishingError::Kind::invalidName);
    if (producerIdentity.isEmpty())
        throwPublishing(VellosetPublishingError::Kind::producerIdentityRequired);
    store_.write(
        [&](Database& database) {
            const auto stored = database.fetchBytes(snapshotStoreStoredBytes, {id});
            if (!stored)
                throwPublishing(VellosetPublishingError::Kind::recordUnavailable);
            CloudMetadataSnapshot snapshot = decode(*stored);
            if (snapshot.producerDeviceID != producerIdentity)
                throwPublishing(VellosetPublishingError::Kind::producerMismatch);
            snapshot.name = name;
            snapshot.updatedAt = date;
            const QByteArray bytes = encode(snapshot);
            MetadataSnapshotSchema::saveSnapshot(snapshot, bytes, database);
            upsertSnapshotOutbox(database, snapshot.id, QStringLiteral("save"), date);
        },
        [this] { load(); });
}

void MetadataSnapshotStore::updateMembership(const QUuid& id, MetadataSnapshotMembershipMode membershipMode,
                                             const std::optional<QUuid>& filterPresetID,
                                             const QString& producerIdentity, const QDateTime& date)
{
    if (producerIdentity.isEmpty())
        throwPublishing(VellosetPublishingError::Kind::producerIdentityRequired);
    store_.write(
        [&](Database& database) {
            const auto published = database.fetchOne(snapshotStorePublishedWithSource, {id});
            if (!published)
                throwPublishing(VellosetPublishingError::Kind::recordUnavailable);
            if (published->text(QStringLiteral("producerDeviceID")) != producerIdentity)
                throwPublishing(VellosetPublishingError::Kind::producerMismatch);
            const QString sourceIdentifier = published->text(QStringLiteral("sourceIdentifier"));
            CloudMetadataSnapshot snapshot = decode(published->bytes(QStringLiteral("snapshotData")));
            snapshot.membershipMode = membershipMode;
            snapshot.updatedAt = date;
            const QByteArray bytes = encode(snapshot);

            const auto storedProducer = database.fetchText(snapshotStoreProducerLookup, {id});
            if (!storedProducer)
                throwPublishing(VellosetPublishingError::Kind::recordUnavailable);
            if (*storedProducer != producerIdentity)
                throwPublishing(VellosetPublishingError::Kind::producerMismatch);

            MetadataSnapshotSchema::saveSnapshot(snapshot, bytes, database);
            upsertSnapshotLocalSource(database, id, sourceIdentifier, membershipMode, filterPresetID);
            upsertSnapshotOutbox(database, id, QStringLiteral("save"), date);
        },
        [this] { load(); });
}

void MetadataSnapshotStore::deleteSnapshot(const QUuid& id, const QDateTime& date)
{
    store_.write(
        [&](Database& database) {
            database.execute(snapshotStoreLocalSourceRemoval, {id});
            database.execute(snapshotStoreManifestRemoval, {id});
            upsertSnapshotOutbox(database, id, QStringLiteral("delete"), date);
        },
        [this] { load(); });
}

} // namespace vantrel::persistence
