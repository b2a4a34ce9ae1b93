#include "persistence/database/VantrelDatabase.h"
#include "persistence/records/SyncedPresetKind.h"
#include "persistence/schema/SyncMigrations.h"
#include "persistence/stores/MetadataOverlayStore.h"

#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

// The synchronised feature tables as a database of an earlier build holds
// them, for running one migration body over rows that already exist.
void createSyncTestFeatureTables(Database& database)
{
    const char* const statements[] = {
        "CREATE TABLE IF NOT EXISTS iptc_templates (\"id\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL "
        "DEFAULT '', \"createdDate\" DATETIME NOT NULL, \"modifiedDate\" DATETIME NOT NULL)",
        "CREATE TABLE IF NOT EXISTS filter_presets (\"id\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL "
        "DEFAULT '', \"createdDate\" DATETIME NOT NULL, \"modifiedDate\" DATETIME NOT NULL)",
        "CREATE TABLE IF NOT EXISTS exif_camera_presets (\"id\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL "
        "DEFAULT '', \"createdDate\" DATETIME NOT NULL, \"modifiedDate\" DATETIME NOT NULL)",
        "CREATE TABLE IF NOT EXISTS template_patterns (\"id\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL "
        "DEFAULT '', \"kindRaw\" TEXT NOT NULL, \"createdDate\" DATETIME NOT NULL, \"modifiedDate\" DATETIME NOT "
        "NULL)",
        "CREATE TABLE IF NOT EXISTS keybinding_presets (\"id\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL, "
        "\"bindingsData\" BLOB NOT NULL, \"createdDate\" DATETIME NOT NULL, \"modifiedDate\" DATETIME NOT NULL)",
        "CREATE TABLE IF NOT EXISTS saved_keywords (\"id\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS session_variable_presets (\"id\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT "
        "NULL DEFAULT '', \"createdDate\" DATETIME NOT NULL, \"modifiedDate\" DATETIME NOT NULL)",
        "CREATE TABLE IF NOT EXISTS bin_presets (\"id\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL DEFAULT "
        "'', \"createdDate\" DATETIME NOT NULL, \"modifiedDate\" DATETIME NOT NULL)",
        "CREATE TABLE IF NOT EXISTS media_metadata_overlays (\"sourceKind\" TEXT NOT NULL, \"sourceID\" TEXT NOT "
        "NULL, \"cullableRawID\" TEXT NOT NULL, \"xmpPayload\" TEXT, \"createdDate\" DATETIME NOT NULL, "
        "\"modifiedDate\" DATETIME NOT NULL, PRIMARY KEY (\"sourceKind\", \"sourceID\", \"cullableRawID\"))",
    };
    for (const char* statement : statements)
        database.execute(QString::fromUtf8(statement));
}

// A migrated database file.
VantrelDatabase openSyncTestDatabase(const vantrel::test::TempFolder& folder)
{
    return VantrelDatabase::open(folder.filePath(QStringLiteral("Vantrel.db")), false);
}

struct SyncTestPresetTable {
    SyncedPresetKind kind;
    const char* table;
    // Inserts a row with the bound id.
    const char* insert;
};

const SyncTestPresetTable syncTestPresetTables[] = {
    {SyncedPresetKind::iptcTemplate, "iptc_templates",
     "INSERT INTO iptc_templates (id, createdDate, modifiedDate) VALUES (?, '2024-01-01 00:00:00.000', "
     "'2024-01-01 00:00:00.000')"},
    {SyncedPresetKind::filterPreset, "filter_presets",
     "INSERT INTO filter_presets (id, createdDate, modifiedDate) VALUES (?, '2024-01-01 00:00:00.000', "
     "'2024-01-01 00:00:00.000')"},
    {SyncedPresetKind::exifCameraPreset, "exif_camera_presets",
     "INSERT INTO exif_camera_presets (id, createdDate, modifiedDate) VALUES (?, '2024-01-01 00:00:00.000', "
     "'2024-01-01 00:00:00.000')"},
    {SyncedPresetKind::pathTemplatePreset, "template_patterns",
     "INSERT INTO template_patterns (id, kindRaw, createdDate, modifiedDate) VALUES (?, 'folder', "
     "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')"},
    {SyncedPresetKind::keybindingPreset, "keybinding_presets",
     "INSERT INTO keybinding_presets (id, name, bindingsData, createdDate, modifiedDate) VALUES (?, 'Keys', "
     "X'7B7D', '2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')"},
    {SyncedPresetKind::codeReplacement, "code_replacement_files",
     "INSERT INTO code_replacement_files (id, name, tsvContent, createdDate, modifiedDate) VALUES (?, 'Codes', "
     "'a\tb', '2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')"},
    {SyncedPresetKind::savedKeyword, "saved_keywords", "INSERT INTO saved_keywords (id, name) VALUES (?, 'kw')"},
};

// The outbox as "kind/id/operation" lines, sorted.
QStringList syncTestPresetOutbox(Database& database)
{
    QStringList lines;
    for (const DatabaseRow& row : database.fetchAll(QStringLiteral(
             "SELECT entityKind, entityID, operation FROM preset_cloud_sync_outbox ORDER BY entityKind, entityID")))
        lines << row.text(QStringLiteral("entityKind")) + u'/' + row.text(QStringLiteral("entityID")) + u'/' +
                     row.text(QStringLiteral("operation"));
    return lines;
}

QStringList syncTestPhotosOutbox(Database& database)
{
    QStringList lines;
    for (const DatabaseRow& row : database.fetchAll(QStringLiteral(
             "SELECT localIdentifier, operation FROM apple_photos_metadata_sync_outbox ORDER BY localIdentifier")))
        lines << row.text(QStringLiteral("localIdentifier")) + u'/' + row.text(QStringLiteral("operation"));
    return lines;
}

QStringList syncTestSchemaObjects(Database& database, const QString& type)
{
    QStringList names;
    for (const DatabaseRow& row :
         database.fetchAll(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? ORDER BY name"), {type}))
        names << row.text(QStringLiteral("name"));
    return names;
}

void insertSyncTestOverlay(Database& database, const QString& kind, const QString& source, const QString& item)
{
    database.execute(QStringLiteral("INSERT INTO media_metadata_overlays VALUES (?, ?, ?, '{}', "
                                    "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')"),
                     {kind, source, item});
}

} // namespace

TEST(SyncMigrations, EveryPresetKindQueuesItsWritesAndDropsTheRecordsOfDeletedRows)
{
    vantrel::test::TempFolder folder;
    const VantrelDatabase opened = openSyncTestDatabase(folder);
    for (const SyncTestPresetTable& entry : syncTestPresetTables) {
        const QString kind = kestrum::toString(entry.kind);
        const QString table = QString::fromUtf8(entry.table);
        SCOPED_TRACE(kind.toStdString());
        EXPECT_EQ(syncedPresetFeatureTable(entry.kind), table);
        opened.database->write([&](Database& database) {
            database.execute(QStringLiteral("DELETE FROM preset_cloud_sync_outbox"));
            database.execute(QString::fromUtf8(entry.insert), {QStringLiteral("p-1")});
            database.execute(QString::fromUtf8(entry.insert), {QStringLiteral("p-2")});
            EXPECT_EQ(syncTestPresetOutbox(database),
                      QStringList({kind + QStringLiteral("/p-1/save"), kind + QStringLiteral("/p-2/save")}));

            database.execute(QStringLiteral("DELETE FROM preset_cloud_sync_outbox"));
            database.execute(QStringLiteral("UPDATE %1 SET name = 'renamed' WHERE id = ?").arg(table),
                             {QStringLiteral("p-1")});
            database.execute(QStringLiteral("UPDATE %1 SET name = 'again' WHERE id = ?").arg(table),
                             {QStringLiteral("p-1")});
            EXPECT_EQ(syncTestPresetOutbox(database), QStringList{kind + QStringLiteral("/p-1/save")});

            // Server-side fields of both rows, and of another kind's row of
            // the same id.
            for (const QString& id : {QStringLiteral("p-1"), QStringLiteral("p-2")})
                database.execute(QStringLiteral("INSERT INTO preset_cloud_sync_records VALUES (?, ?, X'00')"),
                                 {kind, id});
            const QString otherKind = entry.kind == SyncedPresetKind::savedKeyword ? QStringLiteral("iptcTemplate")
                                                                                   : QStringLiteral("savedKeyword");
            database.execute(QStringLiteral("INSERT INTO preset_cloud_sync_records VALUES (?, 'p-1', X'00')"),
                             {otherKind});

            database.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {QStringLiteral("p-1")});
            EXPECT_EQ(syncTestPresetOutbox(database), QStringList{kind + QStringLiteral("/p-1/delete")});
            EXPECT_EQ(*database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM preset_cloud_sync_records WHERE "
                                                            "entityKind = ? AND entityID = 'p-1'"),
                                             {kind}),
                      0);
            EXPECT_EQ(*database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM preset_cloud_sync_records")), 2);

            // Re-created under the same id: saved again.
            database.execute(QString::fromUtf8(entry.insert), {QStringLiteral("p-1")});
            EXPECT_EQ(syncTestPresetOutbox(database), QStringList{kind + QStringLiteral("/p-1/save")});

            database.execute(QStringLiteral("DELETE FROM %1").arg(table));
            database.execute(QStringLiteral("DELETE FROM preset_cloud_sync_records"));
        });
    }

    // Presets that are not synchronised queue nothing.
    opened.database->write([](Database& database) {
        database.execute(QStringLiteral("DELETE FROM preset_cloud_sync_outbox"));
        for (const QString& table : {QStringLiteral("session_variable_presets"), QStringLiteral("bin_presets")})
            database.execute(QStringLiteral("INSERT INTO %1 (id, createdDate, modifiedDate) VALUES ('s', "
                                            "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')")
                                 .arg(table));
        EXPECT_EQ(syncTestPresetOutbox(database), QStringList());
    });
}

TEST(SyncMigrations, OnlySystemPhotosLibraryOverlaysReachTheOutbox)
{
    vantrel::test::TempFolder folder;
    const VantrelDatabase opened = openSyncTestDatabase(folder);
    const QString photos = QStringLiteral("applePhotos");
    const QString library = QStringLiteral("system-library");
    opened.database->write([&](Database& database) {
        insertSyncTestOverlay(database, photos, library, QStringLiteral("asset-1"));
        insertSyncTestOverlay(database, QStringLiteral("camera"), library, QStringLiteral("asset-2"));
        insertSyncTestOverlay(database, photos, QStringLiteral("other-library"), QStringLiteral("asset-3"));
        insertSyncTestOverlay(database, QStringLiteral("filesystem"), QStringLiteral("/photos"),
                              QStringLiteral("asset-4"));
        EXPECT_EQ(syncTestPhotosOutbox(database), QStringList{QStringLiteral("asset-1/save")});

        database.execute(QStringLiteral("DELETE FROM apple_photos_metadata_sync_outbox"));
        database.execute(QStringLiteral("UPDATE media_metadata_overlays SET xmpPayload = '[]'"));
        EXPECT_EQ(syncTestPhotosOutbox(database), QStringList{QStringLiteral("asset-1/save")});
        database.execute(QStringLiteral("DELETE FROM media_metadata_overlays"));
        EXPECT_EQ(syncTestPhotosOutbox(database), QStringList{QStringLiteral("asset-1/delete")});
        database.execute(QStringLiteral("DELETE FROM apple_photos_metadata_sync_outbox"));
    });

    // Written, replaced and deleted through the overlay store.
    int syncChanges = 0;
    MetadataOverlayStore store(opened.database, [&] { ++syncChanges; });
    const kestrum::PersistentCullableKey libraryItem{{kestrum::MediaEndpointKind::applePhotos, library},
                                                     QStringLiteral("asset-9")};
    const kestrum::PersistentCullableKey cameraItem{{kestrum::MediaEndpointKind::camera, library},
                                                    QStringLiteral("asset-8")};
    kestrum::XMPPayload payload;
    payload.workflow.rating = 3;
    store.setOverlay(payload, libraryItem);
    store.setOverlay(payload, cameraItem);
    const auto outbox = [&] {
        return opened.database->read([](Database& database) { return syncTestPhotosOutbox(database); });
    };
    EXPECT_EQ(outbox(), QStringList{QStringLiteral("asset-9/save")});
    store.setOverlay(std::nullopt, libraryItem);
    store.setOverlay(std::nullopt, cameraItem);
    EXPECT_EQ(outbox(), QStringList{QStringLiteral("asset-9/delete")});
    store.seedOverlays({{libraryItem, payload}, {cameraItem, payload}});
    EXPECT_EQ(outbox(), QStringList{QStringLiteral("asset-9/save")});
    EXPECT_EQ(syncChanges, 5);
}

TEST(SyncMigrations, InstallingAKindSeedsItsOutboxFromTheRowsAlreadyThere)
{
    vantrel::test::TempFolder folder;
    auto connection = DatabaseConnection::open(folder.filePath(QStringLiteral("seeded.db")));
    connection->write([](Database& database) {
        createSyncTestFeatureTables(database);
        // A code replacement table made by an earlier build, with its rows.
        database.execute(QStringLiteral(
            "CREATE TABLE code_replacement_files (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, tsvContent "
            "TEXT NOT NULL, isEnabled BOOLEAN NOT NULL DEFAULT 1, sortOrder INTEGER NOT NULL DEFAULT 0, "
            "createdDate DATETIME NOT NULL, modifiedDate DATETIME NOT NULL)"));
        for (const SyncTestPresetTable& entry : syncTestPresetTables) {
            for (const QString& id : {QStringLiteral("old-1"), QStringLiteral("old-2")})
                database.execute(QString::fromUtf8(entry.insert), {id});
        }
        insertSyncTestOverlay(database, QStringLiteral("applePhotos"), QStringLiteral("system-library"),
                              QStringLiteral("asset-1"));
        insertSyncTestOverlay(database, QStringLiteral("camera"), QStringLiteral("cam"), QStringLiteral("asset-2"));

        SyncMigrations::createPresetCloudSync(database, {});
        EXPECT_EQ(
            syncTestPresetOutbox(database),
            QStringList({"filterPreset/old-1/save", "filterPreset/old-2/save", "iptcTemplate/old-1/save",
                         "iptcTemplate/old-2/save", "pathTemplatePreset/old-1/save", "pathTemplatePreset/old-2/save"}));
        database.execute(QStringLiteral("DELETE FROM preset_cloud_sync_outbox"));
        // A pending deletion of a keybinding preset becomes a save: the row
        // exists.
        database.execute(
            QStringLiteral("INSERT INTO preset_cloud_sync_outbox VALUES ('keybindingPreset', 'old-1', 'delete')"));
        SyncMigrations::createKeybindingPresetCloudSync(database, {QStringLiteral("v20 keybinding preset cloud sync")});
        SyncMigrations::createCodeReplacementCloudSync(database, {QStringLiteral("v21 code replacement cloud sync")});
        SyncMigrations::addEXIFCameraPresetCloudSync(database);
        SyncMigrations::addSavedKeywordCloudSync(database);
        EXPECT_EQ(
            syncTestPresetOutbox(database),
            QStringList({"codeReplacement/old-1/save", "codeReplacement/old-2/save", "exifCameraPreset/old-1/save",
                         "exifCameraPreset/old-2/save", "keybindingPreset/old-1/save", "keybindingPreset/old-2/save",
                         "savedKeyword/old-1/save", "savedKeyword/old-2/save"}));
        EXPECT_EQ(*database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM code_replacement_files")), 2);

        SyncMigrations::createApplePhotosMetadataCloudSync(database, {});
        EXPECT_EQ(syncTestPhotosOutbox(database), QStringList{QStringLiteral("asset-1/save")});
        // Run again over its own tables and triggers (a database that had
        // them under the earlier identifier): the same single set results.
        database.execute(QStringLiteral("UPDATE apple_photos_metadata_sync_outbox SET operation = 'delete'"));
        SyncMigrations::createApplePhotosMetadataCloudSync(database,
                                                           {QStringLiteral("v18 apple photos metadata cloud sync")});
        EXPECT_EQ(syncTestPhotosOutbox(database), QStringList{QStringLiteral("asset-1/save")});
        insertSyncTestOverlay(database, QStringLiteral("applePhotos"), QStringLiteral("system-library"),
                              QStringLiteral("asset-3"));
        EXPECT_EQ(syncTestPhotosOutbox(database), QStringList({"asset-1/save", "asset-3/save"}));
        EXPECT_EQ(*database.fetchInteger(QStringLiteral(
                      "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'apple_photos%'")),
                  3);
    });
}

TEST(SyncMigrations, ReplacedIdentifiersSkipOnlyTheStepsAnEarlierBuildTook)
{
    vantrel::test::TempFolder folder;
    auto connection = DatabaseConnection::open(folder.filePath(QStringLiteral("beta.db")));
    connection->write([](Database& database) {
        createSyncTestFeatureTables(database);
        const QStringList before = syncTestSchemaObjects(database, QStringLiteral("table"));
        SyncMigrations::createPresetCloudSync(database, {QStringLiteral("v17 preset cloud sync")});
        SyncMigrations::createPreferenceCloudSync(database, {QStringLiteral("v19 preference cloud sync")});
        EXPECT_EQ(syncTestSchemaObjects(database, QStringLiteral("table")), before);
        EXPECT_EQ(syncTestSchemaObjects(database, QStringLiteral("trigger")), QStringList());

        // Manifest tables: both steps taken, only the first, none.
        SyncMigrations::createMetadataSnapshots(
            database, {QStringLiteral("v22 metadata snapshots"), QStringLiteral("v23 velloset local sources")});
        EXPECT_EQ(syncTestSchemaObjects(database, QStringLiteral("table")), before);
        database.execute(QStringLiteral("CREATE TABLE metadata_snapshots (id TEXT PRIMARY KEY NOT NULL)"));
        SyncMigrations::createMetadataSnapshots(database, {QStringLiteral("v22 metadata snapshots")});
        EXPECT_TRUE(database.tableExists(QStringLiteral("metadata_snapshot_local_sources")));
        EXPECT_FALSE(database.tableExists(QStringLiteral("metadata_snapshot_sync_outbox")));
        database.execute(QStringLiteral("DROP TABLE metadata_snapshot_local_sources"));
        database.execute(QStringLiteral("DROP TABLE metadata_snapshots"));
        SyncMigrations::createMetadataSnapshots(database, {});
        for (const char* table :
             {"metadata_snapshots", "metadata_snapshot_sync_state", "metadata_snapshot_sync_records",
              "metadata_snapshot_sync_outbox", "metadata_snapshot_local_sources"})
            EXPECT_TRUE(database.tableExists(QString::fromUtf8(table))) << table;

        // The scoped membership already taken: nothing is reset or added.
        database.execute(QStringLiteral("INSERT INTO metadata_snapshots VALUES ('m', 'n', 's', 'k', 'd', 'dn', "
                                        "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000', 1, 1, X'00')"));
        SyncMigrations::scopeVellosetMembership(database, {QStringLiteral("v24 scoped velloset membership")});
        EXPECT_EQ(*database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM metadata_snapshots")), 1);
        EXPECT_FALSE(database.columnNames(QStringLiteral("metadata_snapshot_local_sources"))
                         .contains(QStringLiteral("membershipMode")));
    });
}

TEST(SyncMigrations, ScopedMembershipQueuesEveryManifestForDeletionAndEmptiesTheTables)
{
    vantrel::test::TempFolder folder;
    auto connection = DatabaseConnection::open(folder.filePath(QStringLiteral("manifests.db")));
    connection->write([](Database& database) { SyncMigrations::createMetadataSnapshots(database, {}); });
    connection->write([](Database& database) {
        for (const QString& id : {QStringLiteral("m-1"), QStringLiteral("m-2"), QStringLiteral("m-3")}) {
            database.execute(QStringLiteral("INSERT INTO metadata_snapshots VALUES (?, 'n', 's', 'k', 'd', 'dn', "
                                            "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000', 1, 1, X'00')"),
                             {id});
            database.execute(QStringLiteral("INSERT INTO metadata_snapshot_local_sources VALUES (?, 'folder')"), {id});
        }
        // Deleting a manifest takes its local source with it.
        database.execute(QStringLiteral("DELETE FROM metadata_snapshots WHERE id = 'm-3'"));
        EXPECT_EQ(*database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM metadata_snapshot_local_sources")), 2);
        // A pending save and a leftover row of a manifest no longer stored.
        database.execute(QStringLiteral("INSERT INTO metadata_snapshot_sync_outbox VALUES "
                                        "('m-1', 'save', '2020-01-01 00:00:00.000'), "
                                        "('gone', 'delete', '2020-01-01 00:00:00.000')"));
    });

    const QString before = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    connection->write([](Database& database) { SyncMigrations::scopeVellosetMembership(database, {}); });
    const QString after = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));

    connection->read([&](Database& database) {
        const auto rows = database.fetchAll(
            QStringLiteral("SELECT snapshotID, operation, updatedAt FROM metadata_snapshot_sync_outbox "
                           "ORDER BY snapshotID"));
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].text(QStringLiteral("snapshotID")), QStringLiteral("gone"));
        EXPECT_EQ(rows[0].text(QStringLiteral("updatedAt")), QStringLiteral("2020-01-01 00:00:00.000"));
        for (size_t index : {size_t(1), size_t(2)}) {
            EXPECT_EQ(rows[index].text(QStringLiteral("snapshotID")), index == 1 ? "m-1" : "m-2");
            EXPECT_EQ(rows[index].text(QStringLiteral("operation")), QStringLiteral("delete"));
            const QString stamped = rows[index].text(QStringLiteral("updatedAt"));
            EXPECT_GE(stamped, before);
            EXPECT_LE(stamped, after);
        }
        EXPECT_EQ(rows[1].text(QStringLiteral("updatedAt")), rows[2].text(QStringLiteral("updatedAt")));
        EXPECT_EQ(*database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM metadata_snapshots")), 0);
        EXPECT_EQ(*database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM metadata_snapshot_local_sources")), 0);
        EXPECT_EQ(database.columnNames(QStringLiteral("metadata_snapshot_local_sources")),
                  QStringList({"snapshotID", "sourceIdentifier", "membershipMode", "filterPresetID"}));
    });
    connection->write([](Database& database) {
        database.execute(QStringLiteral("INSERT INTO metadata_snapshots VALUES ('m-4', 'n', 's', 'k', 'd', 'dn', "
                                        "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000', 1, 1, X'00')"));
        database.execute(
            QStringLiteral("INSERT INTO metadata_snapshot_local_sources (snapshotID, sourceIdentifier) VALUES "
                           "('m-4', 'folder')"));
        EXPECT_EQ(*database.fetchText(QStringLiteral("SELECT membershipMode FROM metadata_snapshot_local_sources")),
                  QStringLiteral("fixed"));
    });
}

TEST(SyncMigrations, TheUnifiedEngineStateRemovesOnlyTheParticipantsEngineState)
{
    vantrel::test::TempFolder folder;
    auto connection = DatabaseConnection::open(folder.filePath(QStringLiteral("state.db")));
    const QStringList stateTables{
        QStringLiteral("preset_cloud_sync_state"), QStringLiteral("preference_cloud_sync_state"),
        QStringLiteral("apple_photos_metadata_sync_state"), QStringLiteral("metadata_snapshot_sync_state")};
    connection->write([&](Database& database) {
        createSyncTestFeatureTables(database);
        SyncMigrations::createPresetCloudSync(database, {});
        SyncMigrations::createApplePhotosMetadataCloudSync(database, {});
        SyncMigrations::createPreferenceCloudSync(database, {});
        SyncMigrations::createMetadataSnapshots(database, {});
        for (const QString& table : stateTables)
            database.execute(
                QStringLiteral("INSERT INTO %1 VALUES ('engineState', X'01'), ('zone', X'02')").arg(table));
        SyncMigrations::createUnifiedCloudSyncState(database);
        for (const QString& table : stateTables) {
            EXPECT_EQ(*database.fetchText(QStringLiteral("SELECT group_concat(key) FROM %1").arg(table)),
                      QStringLiteral("zone"))
                << table.toStdString();
        }
        EXPECT_EQ(database.columnNames(QStringLiteral("cloud_sync_state")), QStringList({"key", "value"}));
    });
}

namespace {

// "name TYPE[ NOT NULL][ DEFAULT x][ PKn]" per column, in table order.
QStringList syncTestColumns(Database& database, const QString& table)
{
    QStringList columns;
    for (const DatabaseRow& row : database.fetchAll(
             QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"), {table})) {
        QString column = row.text(QStringLiteral("name")) + u' ' + row.text(QStringLiteral("type"));
        if (row.integer(QStringLiteral("notnull")))
            column += QStringLiteral(" NOT NULL");
        if (const auto fallback = row.optionalText(QStringLiteral("dflt_value")))
            column += QStringLiteral(" DEFAULT ") + *fallback;
        if (const qint64 key = row.integer(QStringLiteral("pk")))
            column += QStringLiteral(" PK%1").arg(key);
        columns << column;
    }
    return columns;
}

struct SyncGoldenTable {
    const char* name;
    QStringList columns;
};

} // namespace

TEST(SyncMigrations, TheSyncTablesAndTriggersAreExactlyAsSpecified)
{
    const QStringList stateColumns{"key TEXT NOT NULL PK1", "value BLOB NOT NULL"};
    const SyncGoldenTable tables[] = {
        {"preset_cloud_sync_state", stateColumns},
        {"preset_cloud_sync_records",
         {"entityKind TEXT NOT NULL PK1", "entityID TEXT NOT NULL PK2", "systemFields BLOB NOT NULL"}},
        {"preset_cloud_sync_outbox",
         {"entityKind TEXT NOT NULL PK1", "entityID TEXT NOT NULL PK2", "operation TEXT NOT NULL"}},
        {"apple_photos_metadata_sync_state", stateColumns},
        {"apple_photos_metadata_sync_records",
         {"localIdentifier TEXT NOT NULL PK1", "cloudIdentifier TEXT", "recordName TEXT", "envelope BLOB NOT NULL",
          "systemFields BLOB"}},
        {"apple_photos_metadata_sync_outbox", {"localIdentifier TEXT NOT NULL PK1", "operation TEXT NOT NULL"}},
        {"apple_photos_metadata_sync_pending_remote",
         {"recordName TEXT NOT NULL PK1", "cloudIdentifier TEXT", "envelope BLOB NOT NULL", "systemFields BLOB",
          "isDeleted BOOLEAN NOT NULL DEFAULT 0"}},
        {"preference_cloud_sync_state", stateColumns},
        {"preference_cloud_sync_records",
         {"category TEXT NOT NULL PK1", "payload BLOB NOT NULL", "systemFields BLOB NOT NULL"}},
        {"preference_cloud_sync_outbox", {"category TEXT NOT NULL PK1", "payload BLOB NOT NULL"}},
        {"code_replacement_files",
         {"id TEXT NOT NULL PK1", "name TEXT NOT NULL", "tsvContent TEXT NOT NULL",
          "isEnabled BOOLEAN NOT NULL DEFAULT 1", "sortOrder INTEGER NOT NULL DEFAULT 0",
          "createdDate DATETIME NOT NULL", "modifiedDate DATETIME NOT NULL"}},
        {"metadata_snapshots",
         {"id TEXT NOT NULL PK1", "name TEXT NOT NULL", "sourceDisplayName TEXT NOT NULL", "sourceKind TEXT NOT NULL",
          "producerDeviceID TEXT NOT NULL", "producerDeviceName TEXT NOT NULL", "createdAt DATETIME NOT NULL",
          "updatedAt DATETIME NOT NULL", "itemCount INTEGER NOT NULL", "schemaVersion INTEGER NOT NULL",
          "snapshotData BLOB NOT NULL"}},
        {"metadata_snapshot_sync_state", stateColumns},
        {"metadata_snapshot_sync_records", {"snapshotID TEXT NOT NULL PK1", "systemFields BLOB NOT NULL"}},
        {"metadata_snapshot_sync_outbox",
         {"snapshotID TEXT NOT NULL PK1", "operation TEXT NOT NULL", "updatedAt DATETIME NOT NULL"}},
        {"metadata_snapshot_local_sources",
         {"snapshotID TEXT NOT NULL PK1", "sourceIdentifier TEXT NOT NULL",
          "membershipMode TEXT NOT NULL DEFAULT 'fixed'", "filterPresetID TEXT"}},
        {"cloud_sync_state", stateColumns},
    };

    // The preset triggers of one kind, written out for iptcTemplate; the
    // others differ only in the kind's name and table.
    const QStringList iptcTemplateTriggers{
        "CREATE TRIGGER preset_cloud_sync_iptcTemplate_insert\n"
        "AFTER INSERT ON iptc_templates\n"
        "BEGIN\n"
        "INSERT INTO preset_cloud_sync_outbox (entityKind, entityID, operation)\n"
        "VALUES ('iptcTemplate', NEW.id, 'save')\n"
        "ON CONFLICT(entityKind, entityID) DO UPDATE SET operation = 'save';\n"
        "END",
        "CREATE TRIGGER preset_cloud_sync_iptcTemplate_update\n"
        "AFTER UPDATE ON iptc_templates\n"
        "BEGIN\n"
        "INSERT INTO preset_cloud_sync_outbox (entityKind, entityID, operation)\n"
        "VALUES ('iptcTemplate', NEW.id, 'save')\n"
        "ON CONFLICT(entityKind, entityID) DO UPDATE SET operation = 'save';\n"
        "END",
        "CREATE TRIGGER preset_cloud_sync_iptcTemplate_delete\n"
        "AFTER DELETE ON iptc_templates\n"
        "BEGIN\n"
        "INSERT INTO preset_cloud_sync_outbox (entityKind, entityID, operation)\n"
        "VALUES ('iptcTemplate', OLD.id, 'delete')\n"
        "ON CONFLICT(entityKind, entityID) DO UPDATE SET operation = 'delete';\n"
        "DELETE FROM preset_cloud_sync_records\n"
        "WHERE entityKind = 'iptcTemplate' AND entityID = OLD.id;\n"
        "END",
    };
    const QStringList photosTriggers{
        "CREATE TRIGGER apple_photos_metadata_sync_insert\n"
        "AFTER INSERT ON media_metadata_overlays\n"
        "WHEN NEW.sourceKind = 'applePhotos' AND NEW.sourceID = 'system-library'\n"
        "BEGIN\n"
        "INSERT INTO apple_photos_metadata_sync_outbox (localIdentifier, operation)\n"
        "VALUES (NEW.cullableRawID, 'save')\n"
        "ON CONFLICT(localIdentifier) DO UPDATE SET operation = 'save';\n"
        "END",
        "CREATE TRIGGER apple_photos_metadata_sync_update\n"
        "AFTER UPDATE ON media_metadata_overlays\n"
        "WHEN NEW.sourceKind = 'applePhotos' AND NEW.sourceID = 'system-library'\n"
        "BEGIN\n"
        "INSERT INTO apple_photos_metadata_sync_outbox (localIdentifier, operation)\n"
        "VALUES (NEW.cullableRawID, 'save')\n"
        "ON CONFLICT(localIdentifier) DO UPDATE SET operation = 'save';\n"
        "END",
        "CREATE TRIGGER apple_photos_metadata_sync_delete\n"
        "AFTER DELETE ON media_metadata_overlays\n"
        "WHEN OLD.sourceKind = 'applePhotos' AND OLD.sourceID = 'system-library'\n"
        "BEGIN\n"
        "INSERT INTO apple_photos_metadata_sync_outbox (localIdentifier, operation)\n"
        "VALUES (OLD.cullableRawID, 'delete')\n"
        "ON CONFLICT(localIdentifier) DO UPDATE SET operation = 'delete';\n"
        "END",
    };
    QStringList expectedTriggers;
    QStringList expectedTriggerNames;
    for (const SyncTestPresetTable& entry : syncTestPresetTables) {
        for (QString trigger : iptcTemplateTriggers) {
            trigger.replace(QStringLiteral("iptcTemplate"), kestrum::toString(entry.kind));
            trigger.replace(QStringLiteral("iptc_templates"), QString::fromUtf8(entry.table));
            expectedTriggers << trigger;
            expectedTriggerNames << trigger.section(u'\n', 0, 0).section(u' ', 2);
        }
    }
    expectedTriggers << photosTriggers;
    for (const QString& trigger : photosTriggers)
        expectedTriggerNames << trigger.section(u'\n', 0, 0).section(u' ', 2);

    vantrel::test::TempFolder folder;
    const VantrelDatabase opened = openSyncTestDatabase(folder);
    opened.database->read([&](Database& database) {
        for (const SyncGoldenTable& table : tables) {
            SCOPED_TRACE(table.name);
            EXPECT_EQ(syncTestColumns(database, QString::fromUtf8(table.name)), table.columns);
        }
        // Unique columns, indexes and the local sources' foreign key.
        EXPECT_EQ(*database.fetchText(QStringLiteral(
                      "SELECT group_concat(name) FROM (SELECT info.name AS name FROM "
                      "pragma_index_list('apple_photos_metadata_sync_records') AS list, pragma_index_info(list.name) "
                      "AS info WHERE list.\"unique\" = 1 AND list.origin = 'u' ORDER BY info.name)")),
                  QStringLiteral("cloudIdentifier,recordName"));
        const QStringList indexes{
            QStringLiteral("metadata_snapshots_updated|metadata_snapshots|updatedAt"),
            QStringLiteral("metadata_snapshot_local_sources_on_sourceIdentifier|metadata_snapshot_local_sources|"
                           "sourceIdentifier")};
        for (const QString& index : indexes) {
            const QStringList parts = index.split(u'|');
            EXPECT_EQ(*database.fetchText(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' "
                                                         "AND name = ?"),
                                          {parts[0]}),
                      parts[1]);
            EXPECT_EQ(
                *database.fetchText(QStringLiteral("SELECT group_concat(name) FROM pragma_index_info(?)"), {parts[0]}),
                parts[2]);
        }
        const auto foreignKey =
            database.fetchAll(QStringLiteral("SELECT \"table\", \"from\", \"to\", on_delete FROM "
                                             "pragma_foreign_key_list('metadata_snapshot_local_sources')"));
        ASSERT_EQ(foreignKey.size(), 1u);
        EXPECT_EQ(foreignKey[0].text(QStringLiteral("table")), QStringLiteral("metadata_snapshots"));
        EXPECT_EQ(foreignKey[0].text(QStringLiteral("from")), QStringLiteral("snapshotID"));
        EXPECT_EQ(foreignKey[0].text(QStringLiteral("to")), QStringLiteral("id"));
        EXPECT_EQ(foreignKey[0].text(QStringLiteral("on_delete")), QStringLiteral("CASCADE"));

        // Every trigger of the database, and its text.
        QStringList sortedNames = expectedTriggerNames;
        sortedNames.sort();
        EXPECT_EQ(syncTestSchemaObjects(database, QStringLiteral("trigger")), sortedNames);
        for (qsizetype index = 0; index < expectedTriggers.size(); ++index) {
            SCOPED_TRACE(expectedTriggerNames[index].toStdString());
            EXPECT_EQ(
                database.fetchText(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"),
                                   {expectedTriggerNames[index]}),
                std::optional<QString>(expectedTriggers[index]));
        }
    });
}

namespace {

QStringList syncTestRecorded(const VantrelDatabase& opened)
{
    return opened.database->read([](Database& database) { return *DatabaseMigrator::appliedIdentifiers(database); });
}

} // namespace

TEST(SyncMigrations, ABetaDatabaseKeepsWhatItHadAndGetsTheStepsItLacked)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    {
        const VantrelDatabase fresh = VantrelDatabase::open(path, false);
        // What the earlier build left: the same steps under its identifiers,
        // rows written before its triggers existed, server-side fields.
        fresh.database->write([](Database& database) {
            const QString table = DatabaseMigrator::appliedMigrationsTable;
            const std::pair<const char*, const char*> renamed[] = {
                {"v18 preset cloud sync", "v17 preset cloud sync"},
                {"v19 apple photos metadata cloud sync", "v18 apple photos metadata cloud sync"},
                {"v21 keybinding preset cloud sync", "v20 keybinding preset cloud sync"},
                {"v22 code replacement cloud sync", "v21 code replacement cloud sync"},
            };
            for (const auto& [current, earlier] : renamed) {
                database.execute(QStringLiteral("UPDATE %1 SET identifier = ? WHERE identifier = ?").arg(table),
                                 {QString::fromUtf8(earlier), QString::fromUtf8(current)});
                EXPECT_EQ(database.changes(), 1) << current;
            }
            for (const char* trigger :
                 {"preset_cloud_sync_iptcTemplate_insert", "preset_cloud_sync_keybindingPreset_insert",
                  "preset_cloud_sync_codeReplacement_insert", "apple_photos_metadata_sync_insert"})
                database.execute(QStringLiteral("DROP TRIGGER ") + QString::fromUtf8(trigger));
            for (const SyncTestPresetTable& entry : syncTestPresetTables)
                database.execute(QString::fromUtf8(entry.insert), {QStringLiteral("beta")});
            insertSyncTestOverlay(database, QStringLiteral("applePhotos"), QStringLiteral("system-library"),
                                  QStringLiteral("asset-1"));
            database.execute(QStringLiteral("DELETE FROM preset_cloud_sync_outbox"));
            database.execute(QStringLiteral("DELETE FROM apple_photos_metadata_sync_outbox"));
            database.execute(
                QStringLiteral("INSERT INTO preset_cloud_sync_records VALUES ('iptcTemplate', 'beta', X'01')"));
        });
    }

    const VantrelDatabase opened = VantrelDatabase::open(path, false);
    const QStringList recorded = syncTestRecorded(opened);
    for (const char* identifier : {"v17 preset cloud sync", "v18 apple photos metadata cloud sync",
                                   "v20 keybinding preset cloud sync", "v21 code replacement cloud sync"})
        EXPECT_FALSE(recorded.contains(QString::fromUtf8(identifier))) << identifier;
    const QStringList listed = VantrelDatabase::migrator().identifiers();
    EXPECT_EQ(QSet<QString>(recorded.begin(), recorded.end()), QSet<QString>(listed.begin(), listed.end()));
    opened.database->read([](Database& database) {
        // The preset step was the earlier build's: nothing created, nothing
        // seeded, its records kept. The keybinding and code replacement steps
        // ran whole: their triggers are back and their rows queued.
        EXPECT_EQ(syncTestPresetOutbox(database),
                  QStringList({"codeReplacement/beta/save", "keybindingPreset/beta/save"}));
        EXPECT_EQ(*database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM preset_cloud_sync_records")), 1);
        const QStringList triggers = syncTestSchemaObjects(database, QStringLiteral("trigger"));
        EXPECT_FALSE(triggers.contains(QStringLiteral("preset_cloud_sync_iptcTemplate_insert")));
        EXPECT_TRUE(triggers.contains(QStringLiteral("preset_cloud_sync_keybindingPreset_insert")));
        EXPECT_TRUE(triggers.contains(QStringLiteral("preset_cloud_sync_codeReplacement_insert")));
        EXPECT_TRUE(triggers.contains(QStringLiteral("apple_photos_metadata_sync_insert")));
        EXPECT_EQ(syncTestPhotosOutbox(database), QStringList{QStringLiteral("asset-1/save")});
    });
}

TEST(SyncMigrations, ScopedMembershipRunsOverTheManifestsOfAnEarlierSchema)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    {
        // A database as it was before "v27 scoped velloset membership".
        const VantrelDatabase fresh = VantrelDatabase::open(path, false);
        fresh.database->write([](Database& database) {
            database.execute(QStringLiteral("DELETE FROM %1 WHERE identifier = 'v27 scoped velloset membership'")
                                 .arg(DatabaseMigrator::appliedMigrationsTable));
            database.execute(QStringLiteral("ALTER TABLE metadata_snapshot_local_sources DROP COLUMN membershipMode"));
            database.execute(QStringLiteral("ALTER TABLE metadata_snapshot_local_sources DROP COLUMN filterPresetID"));
            database.execute(QStringLiteral("INSERT INTO metadata_snapshots VALUES ('m-1', 'n', 's', 'k', 'd', 'dn', "
                                            "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000', 1, 1, X'00')"));
            database.execute(QStringLiteral("INSERT INTO metadata_snapshot_local_sources VALUES ('m-1', 'folder')"));
        });
    }
    const VantrelDatabase opened = VantrelDatabase::open(path, false);
    EXPECT_TRUE(syncTestRecorded(opened).contains(QStringLiteral("v27 scoped velloset membership")));
    opened.database->read([](Database& database) {
        EXPECT_EQ(*database.fetchText(
                      QStringLiteral("SELECT snapshotID || '/' || operation FROM metadata_snapshot_sync_outbox")),
                  QStringLiteral("m-1/delete"));
        EXPECT_EQ(*database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM metadata_snapshots")), 0);
        EXPECT_EQ(database.columnNames(QStringLiteral("metadata_snapshot_local_sources")),
                  QStringList({"snapshotID", "sourceIdentifier", "membershipMode", "filterPresetID"}));
    });
}
