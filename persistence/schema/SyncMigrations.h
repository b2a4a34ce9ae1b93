#pragma once

#include "persistence/base/Database.h"

#include <QStringList>

namespace vantrel::persistence {

// The bodies of the migrations that build the sync tables, the triggers that
// queue a synchronised table's writes in its outbox, and the outbox seeding.
// Each runs inside its migration's transaction and throws DatabaseError.
// `foundReplaced` holds the replaced identifiers the applied-migrations table
// held (see DatabaseMigrator).
namespace SyncMigrations {

// "v18 preset cloud sync"
void createPresetCloudSync(Database& database, const QStringList& foundReplaced);
// "v19 apple photos metadata cloud sync"
void createApplePhotosMetadataCloudSync(Database& database, const QStringList& foundReplaced);
// "v20 preference cloud sync"
void createPreferenceCloudSync(Database& database, const QStringList& foundReplaced);
// "v21 keybinding preset cloud sync"
void createKeybindingPresetCloudSync(Database& database, const QStringList& foundReplaced);
// "v22 code replacement cloud sync" (creates code_replacement_files when missing)
void createCodeReplacementCloudSync(Database& database, const QStringList& foundReplaced);
// The sync part of "v24 exif camera presets", run after the table exists.
void addEXIFCameraPresetCloudSync(Database& database);
// "v26 metadata snapshots"
void createMetadataSnapshots(Database& database, const QStringList& foundReplaced);
// "v27 scoped velloset membership"
void scopeVellosetMembership(Database& database, const QStringList& foundReplaced);
// "v41 unified CloudKit sync engine"
void createUnifiedCloudSyncState(Database& database);
// The sync part of "v52 saved keywords", run after the table exists.
void addSavedKeywordCloudSync(Database& database);

} // namespace SyncMigrations

} // namespace vantrel::persistence
