// The application database's migrations, in their fixed order, and the
// bodies of those that only change the schema.
#include "persistence/VantrelDatabase.h"

#include "persistence/PersistenceLoggers.h"
#include "persistence/legacy/LegacyWorkflowMigrationRuns.h"

namespace vantrel::persistence {

namespace {

using Type = ColumnType;

const QByteArray emptyObjectBytes = QByteArrayLiteral("{}");
const QByteArray emptyArrayBytes = QByteArrayLiteral("[]");

// Adds the column unless the table already has one of that name.
void addColumnWhenMissing(Database& database, const QString& table, const ColumnDefinition& column)
{
    if (!database.columnNames(table).contains(column.name))
        database.addColumn(table, column);
}

void createSourceTablesV1(Database& database)
{
    TableDefinition bookmarks(QStringLiteral("bookmarks"));
    bookmarks.column(QStringLiteral("id"), Type::text).primaryKey();
    bookmarks.column(QStringLiteral("name"), Type::text).notNull();
    bookmarks.column(QStringLiteral("urlPath"), Type::text).notNull();
    bookmarks.column(QStringLiteral("bookmarkData"), Type::blob).notNull();
    bookmarks.column(QStringLiteral("isRecursive"), Type::boolean).notNull().defaults(false);
    bookmarks.column(QStringLiteral("sortOrder"), Type::integer).notNull().defaults(0);
    bookmarks.column(QStringLiteral("dateAdded"), Type::datetime).notNull();
    database.createTable(bookmarks);

    TableDefinition networkLocations(QStringLiteral("network_locations"));
    networkLocations.column(QStringLiteral("id"), Type::text).primaryKey();
    networkLocations.column(QStringLiteral("location"), Type::text).notNull();
    networkLocations.column(QStringLiteral("sortOrder"), Type::integer).notNull().defaults(0);
    database.createTable(networkLocations);

    TableDefinition keybindingPresets(QStringLiteral("keybinding_presets"));
    keybindingPresets.column(QStringLiteral("id"), Type::text).primaryKey();
    keybindingPresets.column(QStringLiteral("name"), Type::text).notNull();
    keybindingPresets.column(QStringLiteral("bindingsData"), Type::blob).notNull();
    keybindingPresets.column(QStringLiteral("ratingToggleModeRaw"), Type::text).notNull().defaults("alwaysSet");
    keybindingPresets.column(QStringLiteral("colorLabelToggleModeRaw"), Type::text).notNull().defaults("alwaysSet");
    keybindingPresets.column(QStringLiteral("tabSwitchModifiers"), Type::integer).notNull().defaults(0);
    keybindingPresets.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    keybindingPresets.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(keybindingPresets);
}

void createWorkflowTablesV2(Database& database)
{
    TableDefinition workflows(QStringLiteral("workflow_configs"));
    workflows.column(QStringLiteral("id"), Type::text).primaryKey();
    workflows.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    workflows.column(QStringLiteral("isEnabled"), Type::boolean).notNull().defaults(true);
    workflows.column(QStringLiteral("operationRaw"), Type::text).notNull().defaults("copy");
    workflows.column(QStringLiteral("destinationRaw"), Type::text).notNull().defaults("folder");
    workflows.column(QStringLiteral("sortOrder"), Type::integer).notNull().defaults(0);
    workflows.column(QStringLiteral("filterRulesData"), Type::blob).notNull().defaults(emptyObjectBytes);
    workflows.column(QStringLiteral("exportFolderBookmarkData"), Type::blob);
    workflows.column(QStringLiteral("exportFolderPath"), Type::text);
    workflows.column(QStringLiteral("subdirectoryTemplate"), Type::text);
    workflows.column(QStringLiteral("applePhotosTemplate"), Type::text);
    workflows.column(QStringLiteral("nasLocationString"), Type::text);
    workflows.column(QStringLiteral("pathTemplate"), Type::text);
    workflows.column(QStringLiteral("filenameTemplate"), Type::text).notNull().defaults("{FileName}");
    workflows.column(QStringLiteral("collisionHandlingRaw"), Type::text).notNull().defaults("skip");
    workflows.column(QStringLiteral("finderTag"), Type::integer);
    workflows.column(QStringLiteral("includeXmpSidecars"), Type::boolean).notNull().defaults(true);
    workflows.column(QStringLiteral("iptcTemplateID"), Type::text);
    workflows.column(QStringLiteral("removeEmptySourceFolders"), Type::boolean).notNull().defaults(true);
    workflows.column(QStringLiteral("stepsData"), Type::blob).notNull().defaults(emptyArrayBytes);
    workflows.column(QStringLiteral("extractsEmbeddedJPEG"), Type::boolean).notNull().defaults(false);
    workflows.column(QStringLiteral("sequenceStartString"), Type::text).notNull().defaults("1");
    workflows.column(QStringLiteral("itemSourceData"), Type::blob).notNull().defaults(emptyObjectBytes);
    workflows.column(QStringLiteral("photoVersionFilterRaw"), Type::text).notNull().defaults("original");
    workflows.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    workflows.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(workflows);

    TableDefinition filterPresets(QStringLiteral("filter_presets"));
    filterPresets.column(QStringLiteral("id"), Type::text).primaryKey();
    filterPresets.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    filterPresets.column(QStringLiteral("filterRulesData"), Type::blob).notNull().defaults(emptyObjectBytes);
    filterPresets.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    filterPresets.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(filterPresets);
}

void createIPTCTemplatesV3(Database& database)
{
    TableDefinition templates(QStringLiteral("iptc_templates"));
    templates.column(QStringLiteral("id"), Type::text).primaryKey();
    templates.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    templates.column(QStringLiteral("xmpPayload"), Type::text);
    templates.column(QStringLiteral("enabledFieldsData"), Type::blob).notNull().defaults(emptyArrayBytes);
    templates.column(QStringLiteral("mergeModesData"), Type::blob).notNull().defaults(emptyObjectBytes);
    templates.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    templates.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(templates);
}

void createCacheTablesV5(Database& database)
{
    TableDefinition geocodeCache(QStringLiteral("geocode_cache"));
    geocodeCache.column(QStringLiteral("coordinateKey"), Type::text).primaryKey();
    geocodeCache.column(QStringLiteral("name"), Type::text);
    geocodeCache.column(QStringLiteral("locality"), Type::text);
    geocodeCache.column(QStringLiteral("administrativeArea"), Type::text);
    geocodeCache.column(QStringLiteral("country"), Type::text);
    geocodeCache.column(QStringLiteral("isoCountryCode"), Type::text);
    geocodeCache.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    database.createTable(geocodeCache);

    TableDefinition customOrders(QStringLiteral("custom_orders"));
    customOrders.column(QStringLiteral("id"), Type::integer).primaryKey(true);
    customOrders.column(QStringLiteral("folderIdentifier"), Type::text).notNull();
    customOrders.column(QStringLiteral("itemIdentifier"), Type::text).notNull();
    customOrders.column(QStringLiteral("position"), Type::integer).notNull();
    customOrders.uniqueKey({QStringLiteral("folderIdentifier"), QStringLiteral("itemIdentifier")});
    database.createTable(customOrders);
    database.createIndex(QStringLiteral("custom_orders_folder"), QStringLiteral("custom_orders"),
                         {QStringLiteral("folderIdentifier")});

    TableDefinition photoStates(QStringLiteral("persisted_photo_states"));
    photoStates.column(QStringLiteral("identifier"), Type::text).primaryKey();
    photoStates.column(QStringLiteral("xmpPayload"), Type::text);
    database.createTable(photoStates);
}

void addWorkflowRightPanelGroupsV7(Database& database)
{
    TableDefinition groups(QStringLiteral("workflow_groups"));
    groups.column(QStringLiteral("id"), Type::text).primaryKey();
    groups.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    groups.column(QStringLiteral("sortOrder"), Type::integer).notNull().defaults(0);
    groups.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    groups.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(groups);
    const QString workflows = QStringLiteral("workflow_configs");
    database.addColumn(workflows,
                       ColumnDefinition(QStringLiteral("rightPanelVisible"), Type::boolean).notNull().defaults(true));
    database.addColumn(workflows, ColumnDefinition(QStringLiteral("rightPanelGroupID"), Type::text));
    database.execute(QStringLiteral("UPDATE workflow_configs SET rightPanelVisible = 1"));
}

void createRecentFoldersV10(Database& database)
{
    TableDefinition recentFolders(QStringLiteral("recent_folders"));
    recentFolders.column(QStringLiteral("id"), Type::text).primaryKey();
    recentFolders.column(QStringLiteral("name"), Type::text).notNull();
    recentFolders.column(QStringLiteral("path"), Type::text).notNull();
    recentFolders.column(QStringLiteral("bookmarkData"), Type::blob).notNull();
    recentFolders.column(QStringLiteral("isRecursive"), Type::boolean).notNull().defaults(false);
    recentFolders.column(QStringLiteral("dateAccessed"), Type::datetime).notNull();
    database.createTable(recentFolders);
}

void createMediaMetadataOverlaysV14(Database& database)
{
    TableDefinition overlays(QStringLiteral("media_metadata_overlays"));
    overlays.column(QStringLiteral("sourceKind"), Type::text).notNull();
    overlays.column(QStringLiteral("sourceID"), Type::text).notNull();
    overlays.column(QStringLiteral("cullableRawID"), Type::text).notNull();
    overlays.column(QStringLiteral("xmpPayload"), Type::text);
    overlays.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    overlays.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    overlays.primaryKey({QStringLiteral("sourceKind"), QStringLiteral("sourceID"), QStringLiteral("cullableRawID")});
    database.createTable(overlays);
    database.createIndex(QStringLiteral("media_metadata_overlays_source"), QStringLiteral("media_metadata_overlays"),
                         {QStringLiteral("sourceKind"), QStringLiteral("sourceID")});
    VantrelDatabase::copyPersistedPhotoStatesToOverlays(database);
}

void createRemoteServersV38(Database& database)
{
    if (database.tableExists(QStringLiteral("remote_servers")))
        return;
    TableDefinition servers(QStringLiteral("remote_servers"));
    servers.column(QStringLiteral("id"), Type::text).primaryKey();
    servers.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    servers.column(QStringLiteral("protocolRaw"), Type::text).notNull().defaults("FTP");
    servers.column(QStringLiteral("host"), Type::text).notNull().defaults("");
    servers.column(QStringLiteral("port"), Type::integer).notNull().defaults(21);
    servers.column(QStringLiteral("username"), Type::text);
    servers.column(QStringLiteral("basePath"), Type::text).notNull().defaults("/");
    servers.column(QStringLiteral("privateKeyBookmarkData"), Type::blob);
    servers.column(QStringLiteral("privateKeyPath"), Type::text);
    servers.column(QStringLiteral("sortOrder"), Type::integer).notNull().defaults(0);
    servers.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    servers.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(servers);
}

DatabaseMigrator makeVantrelMigrator()
{
    const QString workflows = QStringLiteral("workflow_configs");
    DatabaseMigrator migrator;
    migrator.registerMigration(VantrelDatabase::canonicalFirstMigration, createSourceTablesV1);
    migrator.registerMigration(QStringLiteral("v2 workflow_configs filter_presets"), createWorkflowTablesV2);
    migrator.registerMigration(QStringLiteral("v3 iptc_templates"), createIPTCTemplatesV3);
    migrator.registerMigration(QStringLiteral("v5 geocode_cache custom_orders persisted_photo_states"),
                               createCacheTablesV5);
    migrator.registerMigration(QStringLiteral("v7 workflow right panel groups"), addWorkflowRightPanelGroupsV7);
    migrator.registerMigration(QStringLiteral("v9 workflow file type filter"), [workflows](Database& database) {
        database.addColumn(workflows,
                           ColumnDefinition(QStringLiteral("fileTypeFilterRaw"), Type::text).notNull().defaults("All"));
    });
    migrator.registerMigration(QStringLiteral("v10 recent_folders"), createRecentFoldersV10);
    migrator.registerMigration(QStringLiteral("v11 normalize iptc template field keys"), [](Database& database) {
        const qint64 changed = VantrelDatabase::normalizeIPTCTemplateFieldKeys(database);
        if (changed >= 1)
            qCInfo(lcDatabase, "Normalized IPTC template field keys for %lld template(s)",
                   static_cast<long long>(changed));
    });
    migrator.registerMigration(QStringLiteral("v14 media metadata overlays"), createMediaMetadataOverlaysV14);
    migrator.registerMigration(QStringLiteral("v15 normalize image creator iptc field key"),
                               [](Database& database) { VantrelDatabase::normalizeIPTCTemplateFieldKeys(database); });
    migrator.registerMigration(QStringLiteral("v23 process image workflow presets"), [workflows](Database& database) {
        database.addColumn(workflows, ColumnDefinition(QStringLiteral("processedImagePlanData"), Type::blob));
    });
    migrator.registerMigration(QStringLiteral("v25 workflow exif camera presets"), [workflows](Database& database) {
        database.addColumn(workflows, ColumnDefinition(QStringLiteral("exifCameraPresetIDsData"), Type::blob)
                                          .notNull()
                                          .defaults(emptyArrayBytes));
    });
    migrator.registerMigration(QStringLiteral("v29 workflow Apple Photos destinations"), [workflows](
                                                                                             Database& database) {
        database.addColumn(workflows, ColumnDefinition(QStringLiteral("applePhotosAlbumModeRaw"), Type::text));
        database.addColumn(workflows, ColumnDefinition(QStringLiteral("applePhotosAlbumLocalIdentifier"), Type::text));
        database.addColumn(workflows, ColumnDefinition(QStringLiteral("applePhotosAlbumTitle"), Type::text));
    });
    migrator.registerMigration(
        QStringLiteral("v30 reconcile legacy desktop beta migrations"),
        {QStringLiteral("v14 workflow remote server fields"), QStringLiteral("v15 remote server profiles")},
        [](Database&, const QStringList&) {});
    migrator.registerMigration(
        QStringLiteral("v31b workflow run confirmation setting"), [workflows](Database& database) {
            addColumnWhenMissing(
                database, workflows,
                ColumnDefinition(QStringLiteral("promptsBeforeRunning"), Type::boolean).notNull().defaults(true));
        });
    migrator.registerMigration(QStringLiteral("v32 legacy desktop workflow conversion"),
                               LegacyWorkflowMigration::convertLegacyDesktopWorkflows);
    migrator.registerMigration(QStringLiteral("v33 workflow output options"), [workflows](Database& database) {
        database.addColumn(
            workflows,
            ColumnDefinition(QStringLiteral("extensionCaseRaw"), Type::text).notNull().defaults("Don't Change"));
        database.addColumn(
            workflows,
            ColumnDefinition(QStringLiteral("includeSourceMetadata"), Type::boolean).notNull().defaults(false));
    });
    migrator.registerMigration(QStringLiteral("v34 workflow metadata stripping"),
                               LegacyWorkflowMigration::applyMetadataStripping);
    migrator.registerMigration(QStringLiteral("v35 workflow Adobe DNG conversion"),
                               LegacyWorkflowMigration::applyDNGConversion);
    migrator.registerMigration(
        QStringLiteral("v36 workflow network location destinations"), [workflows](Database& database) {
            database.addColumn(workflows, ColumnDefinition(QStringLiteral("networkLocationID"), Type::text));
            database.addColumn(workflows, ColumnDefinition(QStringLiteral("networkLocationRelativePath"), Type::text));
        });
    migrator.registerMigration(QStringLiteral("v38 FTP server profiles"), createRemoteServersV38);
    migrator.registerMigration(QStringLiteral("v39 workflow dual outputs"), [workflows](Database& database) {
        database.addColumn(workflows,
                           ColumnDefinition(QStringLiteral("retainsOriginalFilesWithProcessedImage"), Type::boolean)
                               .notNull()
                               .defaults(false));
        database.addColumn(workflows,
                           ColumnDefinition(QStringLiteral("originalFilesSubdirectoryTemplate"), Type::text));
        database.addColumn(workflows, ColumnDefinition(QStringLiteral("originalFilesFilenameTemplate"), Type::text)
                                          .notNull()
                                          .defaults("{FileName}"));
        database.addColumn(workflows, ColumnDefinition(QStringLiteral("appliesMetadataToOriginalFiles"), Type::boolean)
                                          .notNull()
                                          .defaults(false));
    });
    migrator.registerMigration(QStringLiteral("v40 workflow FTP destinations"),
                               LegacyWorkflowMigration::migrateWorkflowFTPDestinations);
    migrator.registerMigration(QStringLiteral("v42 reconnect legacy workflow network locations"),
                               LegacyWorkflowMigration::reconnectNetworkLocations);
    migrator.registerMigration(QStringLiteral("v46 per-server FTP cache settings"), [](Database& database) {
        database.addColumn(QStringLiteral("remote_servers"),
                           ColumnDefinition(QStringLiteral("cacheByteLimit"), Type::integer));
        database.addColumn(QStringLiteral("remote_servers"),
                           ColumnDefinition(QStringLiteral("cachedImageMaxDimension"), Type::integer));
    });
    migrator.registerMigration(QStringLiteral("v47 canonical workflow processing steps"),
                               LegacyWorkflowMigration::reconcileCanonicalSteps);
    migrator.registerMigration(QStringLiteral("v48 infer workflow image conversion"),
                               LegacyWorkflowMigration::reconcileCanonicalSteps);
    migrator.registerMigration(QStringLiteral("v49 graph-backed workflows"), [workflows](Database& database) {
        addColumnWhenMissing(database, workflows, ColumnDefinition(QStringLiteral("workflowGraphData"), Type::blob));
    });
    return migrator;
}

} // namespace

const DatabaseMigrator& VantrelDatabase::migrator()
{
    static const DatabaseMigrator migrator = makeVantrelMigrator();
    return migrator;
}

} // namespace vantrel::persistence
