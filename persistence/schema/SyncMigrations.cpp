#include "persistence/schema/SyncMigrations.h"

#include "persistence/records/SyncedPresetKind.h"
#include "persistence/schema/SyncManifestReset.h"
#include "persistence/schema/SyncTriggerStatements.h"

namespace vantrel::persistence::SyncMigrations {

namespace {

using SyncColumnType = ColumnType;

// A participant's key/value state table.
void createSyncStateTable(Database& database, const QString& name, bool ifNotExists = false)
{
    TableDefinition state(name);
    state.column(QStringLiteral("key"), SyncColumnType::text).primaryKey();
    state.column(QStringLiteral("value"), SyncColumnType::blob).notNull();
    database.createTable(state, ifNotExists);
}

// Installs the kind's outbox triggers, then queues every existing row of its
// table for saving.
void syncInstallPresetKind(Database& database, SyncedPresetKind kind)
{
    for (const QString& trigger : SyncTriggerStatements::presetTriggers(kind))
        database.execute(trigger);
    database.execute(SyncTriggerStatements::presetOutboxSeed(kind), {kestrum::toString(kind)});
}

void syncCreateCodeReplacementFiles(Database& database)
{
    if (database.tableExists(QStringLiteral("code_replacement_files")))
        return;
    TableDefinition files(QStringLiteral("code_replacement_files"));
    files.column(QStringLiteral("id"), SyncColumnType::text).primaryKey();
    files.column(QStringLiteral("name"), SyncColumnType::text).notNull();
    files.column(QStringLiteral("tsvContent"), SyncColumnType::text).notNull();
    files.column(QStringLiteral("isEnabled"), SyncColumnType::boolean).notNull().defaults(true);
    files.column(QStringLiteral("sortOrder"), SyncColumnType::integer).notNull().defaults(0);
    files.column(QStringLiteral("createdDate"), SyncColumnType::datetime).notNull();
    files.column(QStringLiteral("modifiedDate"), SyncColumnType::datetime).notNull();
    database.createTable(files);
}

// Which local source a manifest of this device was made from; a manifest's
// deletion deletes its row.
void syncCreateManifestLocalSources(Database& database)
{
    database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS \"metadata_snapshot_local_sources\" ("
                                    "\"snapshotID\" TEXT PRIMARY KEY NOT NULL, "
                                    "\"sourceIdentifier\" TEXT NOT NULL, "
                                    "FOREIGN KEY (\"snapshotID\") REFERENCES \"metadata_snapshots\"(\"id\") "
                                    "ON DELETE CASCADE)"));
    database.execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"metadata_snapshot_local_sources_on_sourceIdentifier\" "
                       "ON \"metadata_snapshot_local_sources\"(\"sourceIdentifier\")"));
}

void syncCreateManifestTables(Database& database)
{
    TableDefinition manifests(QStringLiteral("metadata_snapshots"));
    manifests.column(QStringLiteral("id"), SyncColumnType::text).primaryKey();
    manifests.column(QStringLiteral("name"), SyncColumnType::text).notNull();
    manifests.column(QStringLiteral("sourceDisplayName"), SyncColumnType::text).notNull();
    manifests.column(QStringLiteral("sourceKind"), SyncColumnType::text).notNull();
    manifests.column(QStringLiteral("producerDeviceID"), SyncColumnType::text).notNull();
    manifests.column(QStringLiteral("producerDeviceName"), SyncColumnType::text).notNull();
    manifests.column(QStringLiteral("createdAt"), SyncColumnType::datetime).notNull();
    manifests.column(QStringLiteral("updatedAt"), SyncColumnType::datetime).notNull();
    manifests.column(QStringLiteral("itemCount"), SyncColumnType::integer).notNull();
    manifests.column(QStringLiteral("schemaVersion"), SyncColumnType::integer).notNull();
    manifests.column(QStringLiteral("snapshotData"), SyncColumnType::blob).notNull();
    database.createTable(manifests);
    database.createIndex(QStringLiteral("metadata_snapshots_updated"), QStringLiteral("metadata_snapshots"),
                         {QStringLiteral("updatedAt")});

    createSyncStateTable(database, QStringLiteral("metadata_snapshot_sync_state"));

    TableDefinition records(QStringLiteral("metadata_snapshot_sync_records"));
    records.column(QStringLiteral("snapshotID"), SyncColumnType::text).primaryKey();
    records.column(QStringLiteral("systemFields"), SyncColumnType::blob).notNull();
    database.createTable(records);

    TableDefinition outbox(QStringLiteral("metadata_snapshot_sync_outbox"));
    outbox.column(QStringLiteral("snapshotID"), SyncColumnType::text).primaryKey();
    outbox.column(QStringLiteral("operation"), SyncColumnType::text).notNull();
    outbox.column(QStringLiteral("updatedAt"), SyncColumnType::datetime).notNull();
    database.createTable(outbox);

    syncCreateManifestLocalSources(database);
}

} // namespace

void createPresetCloudSync(Database& database, const QStringList& foundReplaced)
{
    if (foundReplaced.contains(QStringLiteral("v17 preset cloud sync")))
        return;
    createSyncStateTable(database, QStringLiteral("preset_cloud_sync_state"));

    TableDefinition records(QStringLiteral("preset_cloud_sync_records"));
    records.column(QStringLiteral("entityKind"), SyncColumnType::text).notNull();
    records.column(QStringLiteral("entityID"), SyncColumnType::text).notNull();
    records.column(QStringLiteral("systemFields"), SyncColumnType::blob).notNull();
    records.primaryKey({QStringLiteral("entityKind"), QStringLiteral("entityID")});
    database.createTable(records);

    TableDefinition outbox(QStringLiteral("preset_cloud_sync_outbox"));
    outbox.column(QStringLiteral("entityKind"), SyncColumnType::text).notNull();
    outbox.column(QStringLiteral("entityID"), SyncColumnType::text).notNull();
    outbox.column(QStringLiteral("operation"), SyncColumnType::text).notNull();
    outbox.primaryKey({QStringLiteral("entityKind"), QStringLiteral("entityID")});
    database.createTable(outbox);

    const SyncedPresetKind firstKinds[] = {SyncedPresetKind::iptcTemplate, SyncedPresetKind::filterPreset,
                                           SyncedPresetKind::pathTemplatePreset};
    for (const SyncedPresetKind kind : firstKinds) {
        for (const QString& trigger : SyncTriggerStatements::presetTriggers(kind))
            database.execute(trigger);
    }
    for (const SyncedPresetKind kind : firstKinds)
        database.execute(SyncTriggerStatements::presetOutboxSeed(kind), {kestrum::toString(kind)});
}

void createApplePhotosMetadataCloudSync(Database& database, const QStringList&)
{
    // Runs whole over a database that already has these tables and triggers.
    createSyncStateTable(database, QStringLiteral("apple_photos_metadata_sync_state"), true);

    TableDefinition records(QStringLiteral("apple_photos_metadata_sync_records"));
    records.column(QStringLiteral("localIdentifier"), SyncColumnType::text).primaryKey();
    records.column(QStringLiteral("cloudIdentifier"), SyncColumnType::text).unique();
    records.column(QStringLiteral("recordName"), SyncColumnType::text).unique();
    records.column(QStringLiteral("envelope"), SyncColumnType::blob).notNull();
    records.column(QStringLiteral("systemFields"), SyncColumnType::blob);
    database.createTable(records, true);

    TableDefinition outbox(QStringLiteral("apple_photos_metadata_sync_outbox"));
    outbox.column(QStringLiteral("localIdentifier"), SyncColumnType::text).primaryKey();
    outbox.column(QStringLiteral("operation"), SyncColumnType::text).notNull();
    database.createTable(outbox, true);

    TableDefinition pendingRemote(QStringLiteral("apple_photos_metadata_sync_pending_remote"));
    pendingRemote.column(QStringLiteral("recordName"), SyncColumnType::text).primaryKey();
    pendingRemote.column(QStringLiteral("cloudIdentifier"), SyncColumnType::text);
    pendingRemote.column(QStringLiteral("envelope"), SyncColumnType::blob).notNull();
    pendingRemote.column(QStringLiteral("systemFields"), SyncColumnType::blob);
    pendingRemote.column(QStringLiteral("isDeleted"), SyncColumnType::boolean).notNull().defaults(false);
    database.createTable(pendingRemote, true);

    for (const QString& drop : SyncTriggerStatements::applePhotosMetadataTriggerDrops())
        database.execute(drop);
    for (const QString& trigger : SyncTriggerStatements::applePhotosMetadataTriggers())
        database.execute(trigger);
    database.execute(SyncTriggerStatements::applePhotosMetadataOutboxSeed());
}

void createPreferenceCloudSync(Database& database, const QStringList& foundReplaced)
{
    if (foundReplaced.contains(QStringLiteral("v19 preference cloud sync")))
        return;
    createSyncStateTable(database, QStringLiteral("preference_cloud_sync_state"));

    TableDefinition records(QStringLiteral("preference_cloud_sync_records"));
    records.column(QStringLiteral("category"), SyncColumnType::text).primaryKey();
    records.column(QStringLiteral("payload"), SyncColumnType::blob).notNull();
    records.column(QStringLiteral("systemFields"), SyncColumnType::blob).notNull();
    database.createTable(records);

    TableDefinition outbox(QStringLiteral("preference_cloud_sync_outbox"));
    outbox.column(QStringLiteral("category"), SyncColumnType::text).primaryKey();
    outbox.column(QStringLiteral("payload"), SyncColumnType::blob).notNull();
    database.createTable(outbox);
}

void createKeybindingPresetCloudSync(Database& database, const QStringList&)
{
    // Runs whole in every case: the triggers are kept when present and the
    // seeding only turns pending operations into 'save'.
    syncInstallPresetKind(database, SyncedPresetKind::keybindingPreset);
}

void createCodeReplacementCloudSync(Database& database, const QStringList&)
{
    syncCreateCodeReplacementFiles(database);
    syncInstallPresetKind(database, SyncedPresetKind::codeReplacement);
}

void addEXIFCameraPresetCloudSync(Database& database)
{
    syncInstallPresetKind(database, SyncedPresetKind::exifCameraPreset);
}

void createMetadataSnapshots(Database& database, const QStringList& foundReplaced)
{
    const bool hasManifestTables = foundReplaced.contains(QStringLiteral("v22 metadata snapshots"));
    const bool hasLocalSources = foundReplaced.contains(QStringLiteral("v23 velloset local sources"));
    if (!hasManifestTables)
        syncCreateManifestTables(database);
    else if (!hasLocalSources)
        syncCreateManifestLocalSources(database);
}

void scopeVellosetMembership(Database& database, const QStringList& foundReplaced)
{
    if (foundReplaced.contains(QStringLiteral("v24 scoped velloset membership")))
        return;
    resetManifestsForScopedMembership(database);
    const QString localSources = QStringLiteral("metadata_snapshot_local_sources");
    database.addColumn(localSources, ColumnDefinition(QStringLiteral("membershipMode"), SyncColumnType::text)
                                         .notNull()
                                         .defaults(QStringLiteral("fixed")));
    database.addColumn(localSources, ColumnDefinition(QStringLiteral("filterPresetID"), SyncColumnType::text));
}

void createUnifiedCloudSyncState(Database& database)
{
    createSyncStateTable(database, QStringLiteral("cloud_sync_state"));
    // The single engine's state now lives in cloud_sync_state; the
    // participants' other keys stay.
    for (const QString& table :
         {QStringLiteral("preset_cloud_sync_state"), QStringLiteral("preference_cloud_sync_state"),
          QStringLiteral("apple_photos_metadata_sync_state"), QStringLiteral("metadata_snapshot_sync_state")})
        database.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE key = ?"),
                         {QStringLiteral("engineState")});
}

void addSavedKeywordCloudSync(Database& database)
{
    syncInstallPresetKind(database, SyncedPresetKind::savedKeyword);
}

} // namespace vantrel::persistence::SyncMigrations
