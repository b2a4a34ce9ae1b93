// The schema a new database gets, checked column by column against what the
// stores and the sync rely on. The sync tables and triggers have their own
// golden test beside the sync migrations.
#include "persistence/base/DatabaseError.h"
#include "persistence/database/VantrelDatabase.h"

#include "tests/support/TestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

const QStringList& schemaTestMigrationIdentifiers()
{
    static const QStringList identifiers{
        QStringLiteral("v1 bookmarks network_locations keybinding_presets"),
        QStringLiteral("v2 workflow_configs filter_presets"),
        QStringLiteral("v3 iptc_templates"),
        QStringLiteral("v4 ingest_presets ingest_records"),
        QStringLiteral("v5 geocode_cache custom_orders persisted_photo_states"),
        QStringLiteral("v6 ingest card sequence"),
        QStringLiteral("v7 workflow right panel groups"),
        QStringLiteral("v8 template patterns"),
        QStringLiteral("v9 workflow file type filter"),
        QStringLiteral("v10 recent_folders"),
        QStringLiteral("v11 normalize iptc template field keys"),
        QStringLiteral("v12 ingest sequence scope"),
        QStringLiteral("v13 session variable presets"),
        QStringLiteral("v14 media metadata overlays"),
        QStringLiteral("v15 normalize image creator iptc field key"),
        QStringLiteral("v16 shared path template presets"),
        QStringLiteral("v17 stable default path template preset ids"),
        QStringLiteral("v18 preset cloud sync"),
        QStringLiteral("v19 apple photos metadata cloud sync"),
        QStringLiteral("v20 preference cloud sync"),
        QStringLiteral("v21 keybinding preset cloud sync"),
        QStringLiteral("v22 code replacement cloud sync"),
        QStringLiteral("v23 process image workflow presets"),
        QStringLiteral("v24 exif camera presets"),
        QStringLiteral("v25 workflow exif camera presets"),
        QStringLiteral("v26 metadata snapshots"),
        QStringLiteral("v27 scoped velloset membership"),
        QStringLiteral("v28 bookmark root kind"),
        QStringLiteral("v29 workflow Apple Photos destinations"),
        QStringLiteral("v30 reconcile legacy desktop beta migrations"),
        QStringLiteral("v31 current ingest preset options"),
        QStringLiteral("v31b workflow run confirmation setting"),
        QStringLiteral("v32 legacy desktop workflow conversion"),
        QStringLiteral("v33 workflow output options"),
        QStringLiteral("v34 workflow metadata stripping"),
        QStringLiteral("v35 workflow Adobe DNG conversion"),
        QStringLiteral("v36 workflow network location destinations"),
        QStringLiteral("v37 Apple Photos asset cache"),
        QStringLiteral("v38 FTP server profiles"),
        QStringLiteral("v39 workflow dual outputs"),
        QStringLiteral("v40 workflow FTP destinations"),
        QStringLiteral("v41 unified CloudKit sync engine"),
        QStringLiteral("v42 reconnect legacy workflow network locations"),
        QStringLiteral("v43 key behavior for boolean culling values"),
        QStringLiteral("v44 separate ingest RAW conversion"),
        QStringLiteral("v45 ingest date taken range"),
        QStringLiteral("v46 per-server FTP cache settings"),
        QStringLiteral("v47 canonical workflow processing steps"),
        QStringLiteral("v48 infer workflow image conversion"),
        QStringLiteral("v49 graph-backed workflows"),
        QStringLiteral("v50 bin presets"),
        QStringLiteral("v51 relative ingest date taken range"),
        QStringLiteral("v52 saved keywords"),
        QStringLiteral("v53 after-ingest workflow"),
    };
    return identifiers;
}

// Each column as "name TYPE[ NOT NULL][ DEFAULT literal][ PKn]" from
// PRAGMA table_info, in table order.
QStringList schemaTestColumns(Database& database, const QString& table)
{
    QStringList columns;
    for (const DatabaseRow& row :
         database.fetchAll(QStringLiteral("SELECT * FROM pragma_table_info(?) ORDER BY cid"), {table})) {
        QString column = row.text(QStringLiteral("name")) + u' ' + row.text(QStringLiteral("type"));
        if (row.boolean(QStringLiteral("notnull")))
            column += QStringLiteral(" NOT NULL");
        if (const auto defaultValue = row.optionalText(QStringLiteral("dflt_value")))
            column += QStringLiteral(" DEFAULT ") + *defaultValue;
        if (const qint64 key = row.integer(QStringLiteral("pk")))
            column += QStringLiteral(" PK%1").arg(key);
        columns << column;
    }
    return columns;
}

struct SchemaTestTable {
    const char* name;
    QStringList columns;
};

QStringList schemaTestSplit(const char* lines)
{
    return QString::fromUtf8(lines).split(u'\n', Qt::SkipEmptyParts);
}

const std::vector<SchemaTestTable>& schemaTestTables()
{
    static const std::vector<SchemaTestTable> tables{
        {"bookmarks", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL
urlPath TEXT NOT NULL
bookmarkData BLOB NOT NULL
isRecursive BOOLEAN NOT NULL DEFAULT 0
sortOrder INTEGER NOT NULL DEFAULT 0
dateAdded DATETIME NOT NULL
rootKindRaw TEXT)")},
        {"network_locations", schemaTestSplit(R"(id TEXT NOT NULL PK1
location TEXT NOT NULL
sortOrder INTEGER NOT NULL DEFAULT 0)")},
        {"remote_servers", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL DEFAULT ''
protocolRaw TEXT NOT NULL DEFAULT 'FTP'
host TEXT NOT NULL DEFAULT ''
port INTEGER NOT NULL DEFAULT 21
username TEXT
basePath TEXT NOT NULL DEFAULT '/'
privateKeyBookmarkData BLOB
privateKeyPath TEXT
sortOrder INTEGER NOT NULL DEFAULT 0
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL
cacheByteLimit INTEGER
cachedImageMaxDimension INTEGER)")},
        {"recent_folders", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL
path TEXT NOT NULL
bookmarkData BLOB NOT NULL
isRecursive BOOLEAN NOT NULL DEFAULT 0
dateAccessed DATETIME NOT NULL)")},
        {"custom_orders", schemaTestSplit(R"(id INTEGER PK1
folderIdentifier TEXT NOT NULL
itemIdentifier TEXT NOT NULL
position INTEGER NOT NULL)")},
        {"workflow_configs", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL DEFAULT ''
isEnabled BOOLEAN NOT NULL DEFAULT 1
operationRaw TEXT NOT NULL DEFAULT 'copy'
destinationRaw TEXT NOT NULL DEFAULT 'folder'
sortOrder INTEGER NOT NULL DEFAULT 0
filterRulesData BLOB NOT NULL DEFAULT X'7B7D'
exportFolderBookmarkData BLOB
exportFolderPath TEXT
subdirectoryTemplate TEXT
applePhotosTemplate TEXT
nasLocationString TEXT
pathTemplate TEXT
filenameTemplate TEXT NOT NULL DEFAULT '{FileName}'
collisionHandlingRaw TEXT NOT NULL DEFAULT 'skip'
finderTag INTEGER
includeXmpSidecars BOOLEAN NOT NULL DEFAULT 1
iptcTemplateID TEXT
removeEmptySourceFolders BOOLEAN NOT NULL DEFAULT 1
stepsData BLOB NOT NULL DEFAULT X'5B5D'
extractsEmbeddedJPEG BOOLEAN NOT NULL DEFAULT 0
sequenceStartString TEXT NOT NULL DEFAULT '1'
itemSourceData BLOB NOT NULL DEFAULT X'7B7D'
photoVersionFilterRaw TEXT NOT NULL DEFAULT 'original'
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL
rightPanelVisible BOOLEAN NOT NULL DEFAULT 1
rightPanelGroupID TEXT
fileTypeFilterRaw TEXT NOT NULL DEFAULT 'All'
processedImagePlanData BLOB
exifCameraPresetIDsData BLOB NOT NULL DEFAULT X'5B5D'
applePhotosAlbumModeRaw TEXT
applePhotosAlbumLocalIdentifier TEXT
applePhotosAlbumTitle TEXT
promptsBeforeRunning BOOLEAN NOT NULL DEFAULT 1
metadataStrippingData BLOB
dngConversionData BLOB
extensionCaseRaw TEXT NOT NULL DEFAULT 'Don''t Change'
includeSourceMetadata BOOLEAN NOT NULL DEFAULT 0
networkLocationID TEXT
networkLocationRelativePath TEXT
retainsOriginalFilesWithProcessedImage BOOLEAN NOT NULL DEFAULT 0
originalFilesSubdirectoryTemplate TEXT
originalFilesFilenameTemplate TEXT NOT NULL DEFAULT '{FileName}'
appliesMetadataToOriginalFiles BOOLEAN NOT NULL DEFAULT 0
remoteServerID TEXT
workflowGraphData BLOB)")},
        {"workflow_groups", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL DEFAULT ''
sortOrder INTEGER NOT NULL DEFAULT 0
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL)")},
        {"workflow_legacy_migration_state", schemaTestSplit(R"(workflowID TEXT NOT NULL PK1
sourceStepsData BLOB NOT NULL
sourceDestinationData BLOB
stateRaw TEXT NOT NULL
issuesData BLOB NOT NULL
wasEnabled BOOLEAN NOT NULL
migrationVersion INTEGER NOT NULL
migratedDate DATETIME NOT NULL)")},
        {"ingest_presets", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL DEFAULT ''
sortOrder INTEGER NOT NULL DEFAULT 0
exportFolderBookmarkData BLOB
exportFolderPath TEXT
subdirectoryTemplate TEXT NOT NULL DEFAULT ''
filenameTemplate TEXT NOT NULL DEFAULT '{FileName}'
fileTypeFilterRaw TEXT NOT NULL DEFAULT 'all'
lockFilterRaw TEXT NOT NULL DEFAULT 'all'
collisionHandlingRaw TEXT NOT NULL DEFAULT 'Skip'
finderTag INTEGER
iptcTemplateID TEXT
postActionModeRaw TEXT NOT NULL DEFAULT 'none'
autoFormatWithoutConfirmation BOOLEAN NOT NULL DEFAULT 0
destinationOpenModeRaw TEXT
sessionVariableValuesData BLOB NOT NULL DEFAULT X'7B7D'
isLastUsed BOOLEAN NOT NULL DEFAULT 0
ratingFilterData BLOB
ratingFilterModeRaw TEXT
sequenceStartString TEXT NOT NULL DEFAULT '1'
incrementalIngest BOOLEAN NOT NULL DEFAULT 0
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL
ingestSequenceStartString TEXT NOT NULL DEFAULT '1'
sequenceScopeRaw TEXT NOT NULL DEFAULT 'perSource'
destinationKindRaw TEXT
applePhotosAlbumModeRaw TEXT
applePhotosAlbumLocalIdentifier TEXT
applePhotosAlbumTitle TEXT
albumTemplate TEXT
fastIngestEnabled BOOLEAN NOT NULL DEFAULT 0
fastIngestMethodRaw TEXT
fastIngestResolutionRaw TEXT
metadataSnapshotID TEXT
metadataSnapshotIngestModeRaw TEXT
recursiveSourcePathsData BLOB NOT NULL DEFAULT X'5B5D'
rawConversionEnabled BOOLEAN NOT NULL DEFAULT 0
rawConversionResolutionRaw TEXT NOT NULL DEFAULT 'pixels4096'
rawConversionFormatRaw TEXT NOT NULL DEFAULT 'jpeg'
rawConversionQuality DOUBLE NOT NULL DEFAULT 0.9
rawConversionColorSpaceRaw TEXT NOT NULL DEFAULT 'sRGB'
dateTakenStartDate DATETIME
dateTakenEndDate DATETIME
dateTakenRelativeValue INTEGER
dateTakenRelativeUnitRaw TEXT
afterIngestWorkflowID TEXT)")},
        {"ingest_records", schemaTestSplit(R"(fingerprint TEXT NOT NULL PK1
fileName TEXT NOT NULL
ingestDate DATETIME NOT NULL)")},
        {"keybinding_presets", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL
bindingsData BLOB NOT NULL
ratingToggleModeRaw TEXT NOT NULL DEFAULT 'alwaysSet'
colorLabelToggleModeRaw TEXT NOT NULL DEFAULT 'alwaysSet'
tabSwitchModifiers INTEGER NOT NULL DEFAULT 0
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL
flagToggleModeRaw TEXT NOT NULL DEFAULT 'toggleOnOff'
favoriteToggleModeRaw TEXT NOT NULL DEFAULT 'toggleOnOff'
rejectToggleModeRaw TEXT NOT NULL DEFAULT 'toggleOnOff')")},
        {"filter_presets", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL DEFAULT ''
filterRulesData BLOB NOT NULL DEFAULT X'7B7D'
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL)")},
        {"exif_camera_presets", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL DEFAULT ''
valuesData BLOB NOT NULL DEFAULT X'7B7D'
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL)")},
        {"iptc_templates", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL DEFAULT ''
xmpPayload TEXT
enabledFieldsData BLOB NOT NULL DEFAULT X'5B5D'
mergeModesData BLOB NOT NULL DEFAULT X'7B7D'
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL)")},
        {"template_patterns", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL DEFAULT ''
kindRaw TEXT NOT NULL
template TEXT NOT NULL DEFAULT ''
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL)")},
        {"session_variable_presets", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL DEFAULT ''
valuesData BLOB NOT NULL DEFAULT X'7B7D'
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL
lastUsedDate DATETIME)")},
        {"bin_presets", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL DEFAULT ''
configurationData BLOB NOT NULL DEFAULT X'7B7D'
isActive BOOLEAN NOT NULL DEFAULT 0
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL)")},
        {"saved_keywords", schemaTestSplit(R"(id TEXT NOT NULL PK1
name TEXT NOT NULL)")},
        {"geocode_cache", schemaTestSplit(R"(coordinateKey TEXT NOT NULL PK1
name TEXT
locality TEXT
administrativeArea TEXT
country TEXT
isoCountryCode TEXT
createdDate DATETIME NOT NULL)")},
        {"persisted_photo_states", schemaTestSplit(R"(identifier TEXT NOT NULL PK1
xmpPayload TEXT)")},
        {"media_metadata_overlays", schemaTestSplit(R"(sourceKind TEXT NOT NULL PK1
sourceID TEXT NOT NULL PK2
cullableRawID TEXT NOT NULL PK3
xmpPayload TEXT
createdDate DATETIME NOT NULL
modifiedDate DATETIME NOT NULL)")},
        {"apple_photos_asset_summaries", schemaTestSplit(R"(localIdentifier TEXT NOT NULL PK1
summaryData BLOB NOT NULL
updatedDate DATETIME NOT NULL)")},
        {"apple_photos_details_cache", schemaTestSplit(R"(localIdentifier TEXT NOT NULL PK1
assetPreference TEXT NOT NULL PK2
detailsData BLOB NOT NULL
updatedDate DATETIME NOT NULL)")},
    };
    return tables;
}

// The tables the sync migrations own (and the one they create when missing);
// their own test checks them.
const QSet<QString>& schemaTestSyncTables()
{
    static const QSet<QString> tables{
        QStringLiteral("code_replacement_files"),
        QStringLiteral("preset_cloud_sync_state"),
        QStringLiteral("preset_cloud_sync_records"),
        QStringLiteral("preset_cloud_sync_outbox"),
        QStringLiteral("apple_photos_metadata_sync_state"),
        QStringLiteral("apple_photos_metadata_sync_records"),
        QStringLiteral("apple_photos_metadata_sync_outbox"),
        QStringLiteral("apple_photos_metadata_sync_pending_remote"),
        QStringLiteral("preference_cloud_sync_state"),
        QStringLiteral("preference_cloud_sync_records"),
        QStringLiteral("preference_cloud_sync_outbox"),
        QStringLiteral("metadata_snapshots"),
        QStringLiteral("metadata_snapshot_sync_state"),
        QStringLiteral("metadata_snapshot_sync_records"),
        QStringLiteral("metadata_snapshot_sync_outbox"),
        QStringLiteral("metadata_snapshot_local_sources"),
        QStringLiteral("cloud_sync_state"),
    };
    return tables;
}

QStringList schemaTestRecordedMigrations(const VantrelDatabase& opened)
{
    return opened.database->read([](Database& database) {
        QStringList identifiers;
        for (const DatabaseRow& row : database.fetchAll(QStringLiteral("SELECT identifier FROM %1 ORDER BY rowid")
                                                            .arg(DatabaseMigrator::appliedMigrationsTable)))
            identifiers << row.text(QStringLiteral("identifier"));
        return identifiers;
    });
}

} // namespace

TEST(VantrelSchema, ANewDatabaseRecordsTheFiftyFourMigrationsInOrder)
{
    ASSERT_EQ(schemaTestMigrationIdentifiers().size(), 54);
    EXPECT_EQ(VantrelDatabase::migrator().identifiers(), schemaTestMigrationIdentifiers());

    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    qint64 schemaVersion = 0;
    {
        const VantrelDatabase opened = VantrelDatabase::open(path, true);
        EXPECT_EQ(schemaTestRecordedMigrations(opened), schemaTestMigrationIdentifiers());
        schemaVersion = *opened.database->read(
            [](Database& database) { return database.fetchInteger(QStringLiteral("PRAGMA schema_version")); });
    }
    // Reopening a current database changes nothing in the schema.
    const VantrelDatabase reopened = VantrelDatabase::open(path, true);
    EXPECT_EQ(schemaTestRecordedMigrations(reopened), schemaTestMigrationIdentifiers());
    EXPECT_EQ(reopened.database->read(
                  [](Database& database) { return database.fetchInteger(QStringLiteral("PRAGMA schema_version")); }),
              std::optional<qint64>(schemaVersion));
}

TEST(VantrelSchema, EveryTableHasExactlyItsColumnsAndIndexes)
{
    vantrel::test::TempFolder folder;
    const VantrelDatabase opened = VantrelDatabase::open(folder.filePath(QStringLiteral("Vantrel.db")), false);
    opened.database->read([](Database& database) {
        QSet<QString> expectedTables;
        for (const SchemaTestTable& table : schemaTestTables()) {
            const QString name = QString::fromUtf8(table.name);
            expectedTables.insert(name);
            EXPECT_EQ(schemaTestColumns(database, name), table.columns) << table.name;
        }
        QSet<QString> tables;
        for (const DatabaseRow& row :
             database.fetchAll(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                              "'sqlite_%' AND name <> ?"),
                               {DatabaseMigrator::appliedMigrationsTable})) {
            const QString name = row.text(QStringLiteral("name"));
            if (!schemaTestSyncTables().contains(name))
                tables.insert(name);
        }
        EXPECT_EQ(tables, expectedTables);

        QStringList indexes;
        for (const DatabaseRow& row :
             database.fetchAll(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                              "AND tbl_name IN ('custom_orders', 'media_metadata_overlays') ORDER BY "
                                              "name")))
            indexes << row.text(QStringLiteral("sql"));
        EXPECT_EQ(indexes,
                  (QStringList{
                      QStringLiteral(R"(CREATE INDEX "custom_orders_folder" ON "custom_orders"("folderIdentifier"))"),
                      QStringLiteral(R"(CREATE INDEX "media_metadata_overlays_source" ON )"
                                     R"("media_metadata_overlays"("sourceKind", "sourceID"))"),
                  }));

        // What table_info doesn't show: the table constraints.
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'custom_orders'")),
                  std::optional<QString>(QStringLiteral(
                      R"(CREATE TABLE "custom_orders" ("id" INTEGER PRIMARY KEY AUTOINCREMENT, )"
                      R"("folderIdentifier" TEXT NOT NULL, "itemIdentifier" TEXT NOT NULL, "position" INTEGER NOT )"
                      R"(NULL, UNIQUE ("folderIdentifier", "itemIdentifier")))")));
        const auto reference =
            database.fetchOne(QStringLiteral("SELECT \"table\", \"from\", \"to\", on_delete FROM "
                                             "pragma_foreign_key_list('workflow_legacy_migration_state')"));
        ASSERT_TRUE(reference.has_value());
        EXPECT_EQ(reference->text(QStringLiteral("table")), QStringLiteral("workflow_configs"));
        EXPECT_EQ(reference->text(QStringLiteral("from")), QStringLiteral("workflowID"));
        EXPECT_EQ(reference->optionalText(QStringLiteral("to")), std::nullopt);
        EXPECT_EQ(reference->text(QStringLiteral("on_delete")), QStringLiteral("CASCADE"));
    });
}

TEST(VantrelSchema, DefaultsAndKeysHoldForRowsInsertedWithTheLeastColumns)
{
    const VantrelDatabase opened = VantrelDatabase::openInMemory();
    opened.database->write([](Database& database) {
        const QString date = QStringLiteral("2026-01-02 03:04:05.678");
        database.execute(
            QStringLiteral("INSERT INTO ingest_presets (id, createdDate, modifiedDate) VALUES ('p', ?, ?)"),
            {date, date});
        const auto preset = database.fetchOne(QStringLiteral("SELECT * FROM ingest_presets"));
        EXPECT_EQ(preset->text(QStringLiteral("sequenceScopeRaw")), QStringLiteral("perSource"));
        EXPECT_EQ(preset->text(QStringLiteral("rawConversionResolutionRaw")), QStringLiteral("pixels4096"));
        EXPECT_EQ(database.fetchText(QStringLiteral(
                      "SELECT typeof(rawConversionQuality) FROM ingest_presets WHERE rawConversionQuality = 0.9")),
                  std::optional<QString>(QStringLiteral("real")));
        EXPECT_EQ(preset->bytes(QStringLiteral("sessionVariableValuesData")), QByteArrayLiteral("{}"));
        EXPECT_EQ(preset->bytes(QStringLiteral("recursiveSourcePathsData")), QByteArrayLiteral("[]"));
        EXPECT_FALSE(preset->boolean(QStringLiteral("fastIngestEnabled")));
        EXPECT_EQ(preset->optionalText(QStringLiteral("afterIngestWorkflowID")), std::nullopt);

        database.execute(
            QStringLiteral("INSERT INTO iptc_templates (id, createdDate, modifiedDate) VALUES ('t', ?, ?)"),
            {date, date});
        EXPECT_EQ(database.fetchBytes(QStringLiteral("SELECT enabledFieldsData FROM iptc_templates")),
                  std::optional<QByteArray>(QByteArrayLiteral("[]")));
        EXPECT_EQ(database.fetchBytes(QStringLiteral("SELECT mergeModesData FROM iptc_templates")),
                  std::optional<QByteArray>(QByteArrayLiteral("{}")));
        // The kind of a path template has no default.
        EXPECT_THROW(
            database.execute(
                QStringLiteral("INSERT INTO template_patterns (id, createdDate, modifiedDate) VALUES ('k', ?, ?)"),
                {date, date}),
            DatabaseError);

        // custom_orders: one position per folder and item; ids never reused.
        database.execute(QStringLiteral("INSERT INTO custom_orders (folderIdentifier, itemIdentifier, position) VALUES "
                                        "('f', 'a', 0), ('f', 'b', 1)"));
        EXPECT_THROW(
            database.execute(QStringLiteral(
                "INSERT INTO custom_orders (folderIdentifier, itemIdentifier, position) VALUES ('f', 'a', 2)")),
            DatabaseError);
        database.execute(QStringLiteral("DELETE FROM custom_orders WHERE itemIdentifier = 'b'"));
        database.execute(QStringLiteral(
            "INSERT INTO custom_orders (folderIdentifier, itemIdentifier, position) VALUES ('f', 'c', 1)"));
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT id FROM custom_orders WHERE itemIdentifier = 'c'")),
                  std::optional<qint64>(3));

        // One overlay per kind, source and item; details per asset preference.
        const QString overlay = QStringLiteral("INSERT INTO media_metadata_overlays (sourceKind, sourceID, "
                                               "cullableRawID, createdDate, modifiedDate) VALUES (?, ?, 'item', ?, ?)");
        database.execute(overlay, {QStringLiteral("camera"), QStringLiteral("one"), date, date});
        database.execute(overlay, {QStringLiteral("camera"), QStringLiteral("two"), date, date});
        EXPECT_THROW(database.execute(overlay, {QStringLiteral("camera"), QStringLiteral("one"), date, date}),
                     DatabaseError);
        const QString details = QStringLiteral("INSERT INTO apple_photos_details_cache VALUES ('asset', ?, X'00', ?)");
        database.execute(details, {QStringLiteral("current"), date});
        database.execute(details, {QStringLiteral("original"), date});
        EXPECT_THROW(database.execute(details, {QStringLiteral("current"), date}), DatabaseError);

        // Deleting a workflow deletes its conversion record.
        database.execute(
            QStringLiteral("INSERT INTO workflow_configs (id, createdDate, modifiedDate) VALUES ('w', ?, ?)"),
            {date, date});
        database.execute(QStringLiteral("INSERT INTO workflow_legacy_migration_state VALUES ('w', X'5B5D', NULL, "
                                        "'converted', X'5B5D', 1, 3, ?)"),
                         {date});
        database.execute(QStringLiteral("DELETE FROM workflow_configs"));
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM workflow_legacy_migration_state")),
                  std::optional<qint64>(0));
    });
}
