#pragma once

#include "persistence/base/Database.h"

#include "Kestrum/manifest/CloudMetadataSnapshot.h"

#include <QByteArray>

namespace vantrel::persistence {

// The one routine that writes a Velloset manifest row, shared by the
// manifest store and the manifest sync. It takes a database inside a write
// transaction and throws DatabaseError. (The manifest tables themselves are
// created and reset by the sync migrations, SyncMigrations.h.)
namespace MetadataSnapshotSchema {

// Writes the manifest's row with its encoded bytes: every column of the row
// with its id when there is one, else a new row. `itemCount` is the number
// of its entries.
void saveSnapshot(const kestrum::CloudMetadataSnapshot& snapshot, const QByteArray& snapshotData, Database& database);

} // namespace MetadataSnapshotSchema
} // namespace vantrel::persistence
