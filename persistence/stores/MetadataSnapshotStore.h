#pragma once

#include "persistence/records/MetadataSnapshotSummary.h"
#include "persistence/stores/FeatureStore.h"

#include "Kestrum/manifest/CloudMetadataSnapshot.h"

#include <QByteArray>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::persistence {

// The Velloset manifests this installation knows: those this device
// published from one of its sources, those received from the user's other
// devices and those imported from a file. Each is one row of
// metadata_snapshots holding its encoded JSON; this device's own manifests
// also have a row of metadata_snapshot_local_sources, and every local change
// queues one row of metadata_snapshot_sync_outbox in the same transaction.
//
// Lives on the GUI thread. `snapshots` lists the manifests newest first and
// notifies only when the list changes. Each write checks, runs one write
// transaction, reloads the list and then calls `onSyncChange`; a failed
// write throws (VellosetPublishingError, the codec's errors, DatabaseError)
// and neither reloads nor calls the hook. Only the device that produced a
// manifest may change it.
class MetadataSnapshotStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        std::vector<vantrel::persistence::MetadataSnapshotSummary> snapshots READ snapshots NOTIFY snapshotsChanged)

public:
    // Loads the list at once.
    explicit MetadataSnapshotStore(std::shared_ptr<DatabaseConnection> database,
                                   std::function<void()> onSyncChange = {}, QObject* parent = nullptr);

    const std::vector<MetadataSnapshotSummary>& snapshots() const { return snapshots_; }

    // Reloads the list; a failure keeps the list and logs "Failed to load
    // Velloset transfers: %s".
    void load();

    // The stored manifest, decoded; nothing when no row has this id. Throws
    // DatabaseError or the codec's error.
    std::optional<kestrum::CloudMetadataSnapshot> cloudSnapshot(const QUuid& id) const;
    // The stored bytes of the manifest, undecoded; nothing when no row has
    // this id. Blocking; touches only the database, so it may run on any
    // thread. Throws DatabaseError.
    std::optional<QByteArray> storedSnapshotData(const QUuid& id) const;

    // Publishes a manifest of this device captured from `sourceIdentifier`:
    // writes its row, its local source and a "save" outbox row. Throws
    // producerIdentityRequired for an empty identity, producerMismatch when
    // the identity or the stored row names another producer, and
    // recordUnavailable when `requireExisting` finds no row.
    void publish(const kestrum::CloudMetadataSnapshot& snapshot, const QString& sourceIdentifier,
                 const QString& producerIdentity, bool requireExisting,
                 kestrum::MetadataSnapshotMembershipMode membershipMode, const std::optional<QUuid>& filterPresetID);

    // publish, refused with MetadataSnapshotChangedDuringPublicationError
    // when `basedOnSnapshotData` is given and the stored bytes (compared in
    // the same transaction) are missing or differ. Blocking; callers run it
    // off the GUI thread. The list its transaction read is assigned on the
    // store's thread, then `onSyncChange` is called there.
    void publishIfUnchanged(const kestrum::CloudMetadataSnapshot& snapshot, const QString& sourceIdentifier,
                            const QString& producerIdentity, bool requireExisting,
                            kestrum::MetadataSnapshotMembershipMode membershipMode,
                            const std::optional<QUuid>& filterPresetID,
                            const std::optional<QByteArray>& basedOnSnapshotData);

    // Stores a manifest read from a file with membership `fixed` and no local
    // source. Throws producerIdentityRequired when it names no producer and
    // producerMismatch when the stored row has another one.
    void importSnapshot(const kestrum::CloudMetadataSnapshot& snapshot);

    // Gives the manifest the trimmed name and `date` as its update time.
    // Throws invalidName, producerIdentityRequired, recordUnavailable,
    // producerMismatch or the codec's errors.
    void rename(const QUuid& id, const QString& newName, const QString& producerIdentity, const QDateTime& date);

    // Changes the membership of a manifest this device publishes from a local
    // source. Throws producerIdentityRequired, recordUnavailable (no row or
    // no local source), producerMismatch or the codec's errors.
    void updateMembership(const QUuid& id, kestrum::MetadataSnapshotMembershipMode membershipMode,
                          const std::optional<QUuid>& filterPresetID, const QString& producerIdentity,
                          const QDateTime& date);

    // Removes the manifest and its local source and queues a "delete" outbox
    // row, whether or not it was stored. No producer check.
    void deleteSnapshot(const QUuid& id, const QDateTime& date);

    // The list query and its row mapping. A row maps to nothing when its id
    // is not a UUID or its source kind is not one of the three.
    static std::vector<MetadataSnapshotSummary> fetchSummaries(Database& database);
    static std::optional<MetadataSnapshotSummary> makeSummary(const DatabaseRow& row);

signals:
    void snapshotsChanged();

private:
    // Assigns a list its own transaction read, then calls the hook.
    void applyPublishedList(std::vector<MetadataSnapshotSummary> snapshots);

    FeatureStore store_;
    std::vector<MetadataSnapshotSummary> snapshots_;
};

} // namespace vantrel::persistence
