// The application database's migrations, in their fixed order. The bodies
// live beside the tables they build (persistence/schema/), the data steps in
// VantrelDataMigrations.cpp, the conversions of the earlier desktop
// release's workflows in persistence/legacy/.
#include "persistence/database/VantrelDatabase.h"

#include "persistence/base/PersistenceLoggers.h"
#include "persistence/legacy/LegacyWorkflowMigrationRuns.h"
#include "persistence/schema/CacheTableMigrations.h"
#include "persistence/schema/IngestTableMigrations.h"
#include "persistence/schema/PresetTableMigrations.h"
#include "persistence/schema/SourceTableMigrations.h"
#include "persistence/schema/SyncMigrations.h"
#include "persistence/schema/WorkflowTableMigrations.h"

namespace vantrel::persistence {

namespace {

// A migration that took over an identifier the earlier desktop release
// applied for the same step: its work is skipped when that identifier was
// found.
DatabaseMigrator::ReplacingBody skippedWhenReplacedFound(DatabaseMigrator::Body body)
{
    return [body = std::move(body)](Database& database, const QStringList& foundReplaced) {
        if (foundReplaced.isEmpty())
            body(database);
    };
}

DatabaseMigrator makeVantrelMigrator()
{
    DatabaseMigrator migrator;
    const auto add = [&migrator](const char* identifier, DatabaseMigrator::Body body) {
        migrator.registerMigration(QString::fromUtf8(identifier), std::move(body));
    };
    const auto replacing = [&migrator](const char* identifier, const QStringList& replaces,
                                       DatabaseMigrator::ReplacingBody body) {
        migrator.registerMigration(QString::fromUtf8(identifier), replaces, std::move(body));
    };

    migrator.registerMigration(VantrelDatabase::canonicalFirstMigration, [](Database& database) {
        SourceTableMigrations::createBookmarksAndNetworkLocations(database);
        PresetTableMigrations::createKeybindingPresets(database);
    });
    add("v2 workflow_configs filter_presets", [](Database& database) {
        WorkflowTableMigrations::createWorkflowConfigs(database);
        PresetTableMigrations::createNamedDataPresets(database, QStringLiteral("filter_presets"),
                                                      QStringLiteral("filterRulesData"));
    });
    add("v3 iptc_templates", PresetTableMigrations::createIPTCTemplates);
    add("v4 ingest_presets ingest_records", IngestTableMigrations::createIngestTables);
    add("v5 geocode_cache custom_orders persisted_photo_states", [](Database& database) {
        CacheTableMigrations::createGeocodeCache(database);
        SourceTableMigrations::createCustomOrders(database);
        CacheTableMigrations::createPersistedPhotoStates(database);
    });
    add("v6 ingest card sequence", IngestTableMigrations::addCardSequence);
    add("v7 workflow right panel groups", WorkflowTableMigrations::addRightPanelGroups);
    add("v8 template patterns", PresetTableMigrations::createTemplatePatterns);
    add("v9 workflow file type filter", WorkflowTableMigrations::addFileTypeFilter);
    add("v10 recent_folders", SourceTableMigrations::createRecentFolders);
    add("v11 normalize iptc template field keys", [](Database& database) {
        const qint64 changed = VantrelDatabase::normalizeIPTCTemplateFieldKeys(database);
        if (changed >= 1)
            qCInfo(lcDatabase, "Normalized IPTC template field keys for %lld template(s)",
                   static_cast<long long>(changed));
    });
    add("v12 ingest sequence scope", IngestTableMigrations::addSequenceScope);
    add("v13 session variable presets", PresetTableMigrations::createSessionVariablePresets);
    add("v14 media metadata overlays", [](Database& database) {
        CacheTableMigrations::createMediaMetadataOverlays(database);
        VantrelDatabase::copyPersistedPhotoStatesToOverlays(database);
    });
    add("v15 normalize image creator iptc field key",
        [](Database& database) { VantrelDatabase::normalizeIPTCTemplateFieldKeys(database); });
    add("v16 shared path template presets", VantrelDatabase::mergeRenameTemplatePatterns);
    replacing("v17 stable default path template preset ids",
              {QStringLiteral("v16 stable default path template preset ids")},
              skippedWhenReplacedFound(VantrelDatabase::assignStableDefaultPathTemplatePresetIDs));
    replacing("v18 preset cloud sync", {QStringLiteral("v17 preset cloud sync")},
              SyncMigrations::createPresetCloudSync);
    replacing("v19 apple photos metadata cloud sync", {QStringLiteral("v18 apple photos metadata cloud sync")},
              SyncMigrations::createApplePhotosMetadataCloudSync);
    replacing("v20 preference cloud sync", {QStringLiteral("v19 preference cloud sync")},
              SyncMigrations::createPreferenceCloudSync);
    replacing("v21 keybinding preset cloud sync", {QStringLiteral("v20 keybinding preset cloud sync")},
              SyncMigrations::createKeybindingPresetCloudSync);
    replacing("v22 code replacement cloud sync", {QStringLiteral("v21 code replacement cloud sync")},
              SyncMigrations::createCodeReplacementCloudSync);
    add("v23 process image workflow presets", WorkflowTableMigrations::addProcessedImagePlan);
    add("v24 exif camera presets", [](Database& database) {
        PresetTableMigrations::createNamedDataPresets(database, QStringLiteral("exif_camera_presets"),
                                                      QStringLiteral("valuesData"));
        SyncMigrations::addEXIFCameraPresetCloudSync(database);
    });
    add("v25 workflow exif camera presets", WorkflowTableMigrations::addEXIFCameraPresetIDs);
    replacing("v26 metadata snapshots",
              {QStringLiteral("v22 metadata snapshots"), QStringLiteral("v23 velloset local sources")},
              SyncMigrations::createMetadataSnapshots);
    replacing("v27 scoped velloset membership", {QStringLiteral("v24 scoped velloset membership")},
              SyncMigrations::scopeVellosetMembership);
    add("v28 bookmark root kind", SourceTableMigrations::addBookmarkRootKind);
    add("v29 workflow Apple Photos destinations", WorkflowTableMigrations::addApplePhotosAlbumColumns);
    // Only the bookkeeping of the runner takes effect: the two identifiers of
    // the earlier desktop release go, this one is recorded.
    replacing("v30 reconcile legacy desktop beta migrations",
              {QStringLiteral("v14 workflow remote server fields"), QStringLiteral("v15 remote server profiles")},
              [](Database&, const QStringList&) {});
    add("v31 current ingest preset options", IngestTableMigrations::addCurrentPresetOptions);
    add("v31b workflow run confirmation setting", WorkflowTableMigrations::addRunConfirmationSetting);
    add("v32 legacy desktop workflow conversion", LegacyWorkflowMigration::convertLegacyDesktopWorkflows);
    add("v33 workflow output options", WorkflowTableMigrations::addOutputOptions);
    add("v34 workflow metadata stripping", LegacyWorkflowMigration::applyMetadataStripping);
    add("v35 workflow Adobe DNG conversion", LegacyWorkflowMigration::applyDNGConversion);
    add("v36 workflow network location destinations", WorkflowTableMigrations::addNetworkLocationDestination);
    add("v37 Apple Photos asset cache", CacheTableMigrations::createApplePhotosAssetCache);
    add("v38 FTP server profiles", SourceTableMigrations::createRemoteServersWhenMissing);
    add("v39 workflow dual outputs", WorkflowTableMigrations::addDualOutputs);
    add("v40 workflow FTP destinations", LegacyWorkflowMigration::migrateWorkflowFTPDestinations);
    add("v41 unified CloudKit sync engine", SyncMigrations::createUnifiedCloudSyncState);
    add("v42 reconnect legacy workflow network locations", LegacyWorkflowMigration::reconnectNetworkLocations);
    add("v43 key behavior for boolean culling values", PresetTableMigrations::addBooleanCullingToggleModes);
    add("v44 separate ingest RAW conversion", IngestTableMigrations::addRawConversion);
    add("v45 ingest date taken range", IngestTableMigrations::addDateTakenRange);
    add("v46 per-server FTP cache settings", SourceTableMigrations::addRemoteServerCacheSettings);
    add("v47 canonical workflow processing steps", LegacyWorkflowMigration::reconcileCanonicalSteps);
    add("v48 infer workflow image conversion", LegacyWorkflowMigration::reconcileCanonicalSteps);
    add("v49 graph-backed workflows", WorkflowTableMigrations::addWorkflowGraph);
    add("v50 bin presets", PresetTableMigrations::createBinPresets);
    add("v51 relative ingest date taken range", IngestTableMigrations::addRelativeDateTakenRange);
    add("v52 saved keywords", [](Database& database) {
        PresetTableMigrations::createSavedKeywords(database);
        SyncMigrations::addSavedKeywordCloudSync(database);
    });
    add("v53 after-ingest workflow", IngestTableMigrations::addAfterIngestWorkflow);
    return migrator;
}

} // namespace

const DatabaseMigrator& VantrelDatabase::migrator()
{
    static const DatabaseMigrator migrator = makeVantrelMigrator();
    return migrator;
}

} // namespace vantrel::persistence
