#pragma once

#include "persistence/Database.h"

#include "Kestrum/manifest/CloudMetadataSnapshot.h"

#include <QByteArray>

namespace vantrel::persistence {

// The tables of the Velloset manifests and the one routine that writes a
// manifest row. Each helper takes a database inside a transaction (a
// migration's, or a store's or the sync's write) and throws DatabaseError.
namespace MetadataSnapshotSchema {

// metadata_snapshots with its index metadata_snapshots_updated, the sync
// state, records and outbox tables, then metadata_snapshot_local_sources
// when it does not exist yet.
void createTables(Database& database);
// metadata_snapshot_local_sources (snapshotID, sourceIdentifier) with its
// index, when it does not exist yet.
void createLocalSourcesTable(Database& database);
// Queues the deletion of every stored manifest (one outbox row "delete" each,
// all with the same date), empties the manifest and local-source tables and
// adds membershipMode and filterPresetID to the local sources.
void resetForScopedMembership(Database& database);

// Writes the manifest's row with its encoded bytes: every column of the row
// with its id when there is one, else a new row. `itemCount` is the number
// of its entries.
void saveSnapshot(const kestrum::CloudMetadataSnapshot& snapshot, const QByteArray& snapshotData,
                  Database& database);

} // namespace MetadataSnapshotSchema
} // namespace vantrel::persistence
