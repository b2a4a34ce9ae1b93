// Opening a database of the earlier desktop release, built here with SQL,
// runs the whole legacy workflow migration.
#include "persistence/legacy/WorkflowLegacyMigrationRecord.h"

#include "persistence/base/DatabaseConnection.h"
#include "persistence/database/VantrelDatabase.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantrel::persistence {
namespace {

const char* const legacyWorkflowTableSQL = R"(
CREATE TABLE workflow_configs (
  id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL DEFAULT '', isEnabled BOOLEAN NOT NULL DEFAULT 1,
  operationRaw TEXT NOT NULL DEFAULT 'copy', destinationRaw TEXT NOT NULL DEFAULT 'folder',
  sortOrder INTEGER NOT NULL DEFAULT 0, filterRulesData BLOB NOT NULL DEFAULT X'7B7D',
  exportFolderBookmarkData BLOB, exportFolderPath TEXT, subdirectoryTemplate TEXT, applePhotosTemplate TEXT,
  nasLocationString TEXT, pathTemplate TEXT, filenameTemplate TEXT NOT NULL DEFAULT '{FileName}',
  collisionHandlingRaw TEXT NOT NULL DEFAULT 'skip', finderTag INTEGER,
  includeXmpSidecars BOOLEAN NOT NULL DEFAULT 1, iptcTemplateID TEXT,
  removeEmptySourceFolders BOOLEAN NOT NULL DEFAULT 1, %1
  sequenceStartString TEXT NOT NULL DEFAULT '1', itemSourceData BLOB NOT NULL DEFAULT X'7B7D',
  photoVersionFilterRaw TEXT NOT NULL DEFAULT 'original', createdDate DATETIME NOT NULL,
  modifiedDate DATETIME NOT NULL, rightPanelVisible BOOLEAN NOT NULL DEFAULT 1, rightPanelGroupID TEXT,
  fileTypeFilterRaw TEXT NOT NULL DEFAULT 'All', processedImagePlanData BLOB,
  exifCameraPresetIDsData BLOB NOT NULL DEFAULT X'5B5D', applePhotosAlbumModeRaw TEXT,
  applePhotosAlbumLocalIdentifier TEXT, applePhotosAlbumTitle TEXT,
  remoteProtocolRaw TEXT, remoteHost TEXT, remotePort INTEGER, remoteUsername TEXT, remoteRootPath TEXT,
  remotePrivateKeyBookmarkData BLOB, remotePrivateKeyPath TEXT, remoteServerID TEXT);
CREATE TABLE iptc_templates (
  id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL DEFAULT '', xmpPayload TEXT,
  enabledFieldsData BLOB NOT NULL DEFAULT X'5B5D', mergeModesData BLOB NOT NULL DEFAULT X'7B7D',
  createdDate DATETIME NOT NULL, modifiedDate DATETIME NOT NULL);
CREATE TABLE network_locations (
  id TEXT PRIMARY KEY NOT NULL, location TEXT NOT NULL, sortOrder INTEGER NOT NULL DEFAULT 0);
CREATE TABLE workflow_groups (
  id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL DEFAULT '', sortOrder INTEGER NOT NULL DEFAULT 0,
  createdDate DATETIME NOT NULL, modifiedDate DATETIME NOT NULL);
CREATE TABLE remote_servers (
  id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL DEFAULT '', protocolRaw TEXT NOT NULL DEFAULT 'FTP',
  host TEXT NOT NULL DEFAULT '', port INTEGER NOT NULL DEFAULT 21, username TEXT,
  basePath TEXT NOT NULL DEFAULT '/', privateKeyBookmarkData BLOB, privateKeyPath TEXT,
  sortOrder INTEGER NOT NULL DEFAULT 0, createdDate DATETIME NOT NULL, modifiedDate DATETIME NOT NULL);
CREATE TABLE keybinding_presets (
  id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, bindingsData BLOB NOT NULL,
  ratingToggleModeRaw TEXT NOT NULL DEFAULT 'alwaysSet', colorLabelToggleModeRaw TEXT NOT NULL DEFAULT 'alwaysSet',
  tabSwitchModifiers INTEGER NOT NULL DEFAULT 0, createdDate DATETIME NOT NULL, modifiedDate DATETIME NOT NULL);
CREATE TABLE ingest_presets (
  id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL DEFAULT '', sortOrder INTEGER NOT NULL DEFAULT 0,
  exportFolderBookmarkData BLOB, exportFolderPath TEXT, subdirectoryTemplate TEXT NOT NULL DEFAULT '',
  filenameTemplate TEXT NOT NULL DEFAULT '{FileName}', fileTypeFilterRaw TEXT NOT NULL DEFAULT 'all',
  lockFilterRaw TEXT NOT NULL DEFAULT 'all', collisionHandlingRaw TEXT NOT NULL DEFAULT 'Skip', finderTag INTEGER,
  iptcTemplateID TEXT, postActionModeRaw TEXT NOT NULL DEFAULT 'none',
  autoFormatWithoutConfirmation BOOLEAN NOT NULL DEFAULT 0, destinationOpenModeRaw TEXT,
  sessionVariableValuesData BLOB NOT NULL DEFAULT X'7B7D', isLastUsed BOOLEAN NOT NULL DEFAULT 0,
  ratingFilterData BLOB, ratingFilterModeRaw TEXT, sequenceStartString TEXT NOT NULL DEFAULT '1',
  incrementalIngest BOOLEAN NOT NULL DEFAULT 0, createdDate DATETIME NOT NULL, modifiedDate DATETIME NOT NULL,
  ingestSequenceStartString TEXT NOT NULL DEFAULT '1', sequenceScopeRaw TEXT NOT NULL DEFAULT 'perSource');
CREATE TABLE preset_cloud_sync_state (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);
CREATE TABLE preset_cloud_sync_records (
  entityKind TEXT NOT NULL, entityID TEXT NOT NULL, systemFields BLOB NOT NULL, PRIMARY KEY (entityKind, entityID));
CREATE TABLE preset_cloud_sync_outbox (
  entityKind TEXT NOT NULL, entityID TEXT NOT NULL, operation TEXT NOT NULL, PRIMARY KEY (entityKind, entityID));
CREATE TABLE apple_photos_metadata_sync_state (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);
CREATE TABLE preference_cloud_sync_state (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);
CREATE TABLE metadata_snapshot_sync_state (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);
)";

const QString allItems = QStringLiteral(R"({"type":"allItems"})");
const QString jpegSteps = QStringLiteral(R"([{"type":"convertToJPEG","config":{"quality":0.8}}])");

struct LegacyWorkflow {
    const char* id;
    QString steps;
    QString destination = QStringLiteral("Specified Folder");
    bool enabled = true;
    QString itemSource = allItems;
    std::optional<QString> nasLocation = std::nullopt;
    std::optional<QString> remoteServerID = std::nullopt;
    std::optional<QString> iptcTemplateID = std::nullopt;
    std::optional<QByteArray> processedImagePlanData = std::nullopt;
};

// The earlier desktop release's database: its migrations up to the
// reconciliation of its beta ones, its tables (those the later migrations
// touch) and these workflows.
void makeLegacyDesktopDatabase(const QString& path, const std::vector<LegacyWorkflow>& workflows, bool withSteps = true)
{
    auto connection = DatabaseConnection::open(path);
    connection->access([&](Database& database) {
        const QString schema =
            QString::fromLatin1(legacyWorkflowTableSQL)
                .arg(withSteps ? QStringLiteral("stepsData BLOB NOT NULL DEFAULT X'5B5D',") : QString());
        for (const QString& statement : schema.split(u';', Qt::SkipEmptyParts)) {
            if (!statement.trimmed().isEmpty())
                database.execute(statement);
        }
        database.execute(QStringLiteral("CREATE TABLE vantrel_migrations (identifier TEXT NOT NULL PRIMARY KEY)"));
        QStringList applied = {QStringLiteral("v14 workflow remote server fields"),
                               QStringLiteral("v15 remote server profiles")};
        for (const QString& identifier : VantrelDatabase::migrator().identifiers()) {
            if (identifier == QLatin1String("v30 reconcile legacy desktop beta migrations"))
                break;
            applied << identifier;
        }
        for (const QString& identifier : applied)
            database.execute(QStringLiteral("INSERT INTO vantrel_migrations (identifier) VALUES (?)"), {identifier});
        database.execute(QStringLiteral("INSERT INTO iptc_templates (id, createdDate, modifiedDate) VALUES "
                                        "('11111111-2222-3333-4444-555555555555', '2024-01-01 10:00:00.000', "
                                        "'2024-01-01 10:00:00.000')"));
        database.execute(QStringLiteral("INSERT INTO remote_servers (id, protocolRaw, createdDate, modifiedDate) "
                                        "VALUES ('99999999-0000-4000-8000-000000000001', 'FTPS', "
                                        "'2024-01-01 10:00:00.000', '2024-01-01 10:00:00.000')"));
        database.execute(QStringLiteral("INSERT INTO network_locations (id, location, sortOrder) VALUES "
                                        "('88888888-0000-4000-8000-000000000001', 'smb://other/share', 4)"));
        database.execute(QStringLiteral("INSERT INTO workflow_groups (id, createdDate, modifiedDate) VALUES "
                                        "('g', '2024-01-01 10:00:00.000', '2024-01-01 10:00:00.000')"));
        for (const auto& workflow : workflows) {
            if (withSteps)
                database.execute(
                    QStringLiteral(
                        "INSERT INTO workflow_configs (id, stepsData, destinationRaw, isEnabled, "
                        "itemSourceData, nasLocationString, remoteServerID, iptcTemplateID, "
                        "processedImagePlanData, createdDate, modifiedDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "'2024-01-01 10:00:00.000', '2024-01-01 10:00:00.000')"),
                    {QString::fromLatin1(workflow.id), workflow.steps.toUtf8(), workflow.destination, workflow.enabled,
                     workflow.itemSource.toUtf8(), workflow.nasLocation, workflow.remoteServerID,
                     workflow.iptcTemplateID, workflow.processedImagePlanData});
            else
                database.execute(QStringLiteral("INSERT INTO workflow_configs (id, destinationRaw, isEnabled, "
                                                "createdDate, modifiedDate) VALUES (?, ?, ?, "
                                                "'2024-01-01 10:00:00.000', '2024-01-01 10:00:00.000')"),
                                 {QString::fromLatin1(workflow.id), workflow.destination, workflow.enabled});
        }
    });
}

struct WorkflowOutcome {
    bool isEnabled = false;
    std::optional<QByteArray> processedImagePlanData;
    std::optional<QString> networkLocationID;
    std::optional<QString> remoteServerID;
    std::optional<QString> iptcTemplateID;
    std::optional<WorkflowLegacyMigrationRecord> record;
};

WorkflowOutcome outcomeOf(Database& database, const char* id)
{
    const auto row =
        database.fetchOne(QStringLiteral("SELECT * FROM workflow_configs WHERE id = ?"), {QString::fromLatin1(id)});
    EXPECT_TRUE(row) << id;
    if (!row)
        return {};
    return {row->boolean(QStringLiteral("isEnabled")),
            row->optionalBytes(QStringLiteral("processedImagePlanData")),
            row->optionalText(QStringLiteral("networkLocationID")),
            row->optionalText(QStringLiteral("remoteServerID")),
            row->optionalText(QStringLiteral("iptcTemplateID")),
            WorkflowLegacyMigrationRecord::fetch(database, QUuid::fromString(QString::fromLatin1(id)))};
}

TEST(LegacyDesktopDatabaseMigration, WorkflowsAreConvertedDisabledRecordedAndReEnabled)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    const char* clean = "00000000-0000-4000-8000-00000000000a";
    const char* nas = "00000000-0000-4000-8000-00000000000b";
    const char* nasSameShare = "00000000-0000-4000-8000-00000000000c";
    const char* remote = "00000000-0000-4000-8000-00000000000d";
    const char* album = "00000000-0000-4000-8000-00000000000e";
    const char* unreadable = "00000000-0000-4000-8000-00000000000f";
    const char* noSteps = "00000000-0000-4000-8000-000000000010";
    const char* dualOutput = "00000000-0000-4000-8000-000000000011";
    const char* implicitOutput = "00000000-0000-4000-8000-000000000012";
    const char* missingTemplate = "00000000-0000-4000-8000-000000000013";
    const char* badItemSource = "00000000-0000-4000-8000-000000000014";
    const char* keepsPlan = "00000000-0000-4000-8000-000000000015";
    const char* notAUUID = "workflow-1";
    makeLegacyDesktopDatabase(
        path,
        {
            {clean, jpegSteps},
            {nas, jpegSteps, QStringLiteral("NAS"), true, allItems, QStringLiteral(" SMB://NAS/Photos/ ")},
            {nasSameShare, QStringLiteral("[]"), QStringLiteral("nas"), false, allItems, QStringLiteral("nas/Photos")},
            {remote, jpegSteps, QStringLiteral("Remote Server"), true, allItems, std::nullopt,
             QStringLiteral("99999999-0000-4000-8000-000000000001")},
            {album, jpegSteps, QStringLiteral("Apple Photos Album")},
            {unreadable, QStringLiteral("not json")},
            {noSteps, QStringLiteral("[]"), QStringLiteral("Specified Folder"), false},
            {dualOutput,
             QStringLiteral(
                 R"([{"type":"extractEmbeddedJPEG"},{"type":"convertToDNG","config":{"compression":"Lossless",)"
                 R"("previewSize":"Medium","embedFastLoadData":true,"embedOriginalRaw":false,)"
                 R"("useLossyCompression":false,"lossyImageSize":{"preservePixelCount":{}},)"
                 R"("compatibilityVersion":"15.3"}}])")},
            {implicitOutput, QStringLiteral(R"([{"type":"applyCrop"}])")},
            {missingTemplate,
             QStringLiteral(R"([{"type":"applyIPTC","templateID":"AAAAAAAA-0000-4000-8000-000000000001"}])")},
            {badItemSource, QStringLiteral("[]"), QStringLiteral("Specified Folder"), true, QStringLiteral("{}")},
            {keepsPlan, QStringLiteral(R"([{"type":"applyCrop"},{"type":"stripMetadata","options":{}}])"),
             QStringLiteral("Specified Folder"), true, allItems, std::nullopt, std::nullopt, std::nullopt,
             QByteArray("{}")},
            {notAUUID, QStringLiteral("not json")},
        });

    const VantrelDatabase opened = VantrelDatabase::open(path, true);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Vantrel.legacy-desktop-backup.db"))));
    opened.database->read([&](Database& database) {
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM workflow_configs")), 13);
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM workflow_groups")), 1);

        // Clean steps: converted, kept enabled, the record gone after the
        // canonical-steps run.
        const auto cleanOutcome = outcomeOf(database, clean);
        EXPECT_TRUE(cleanOutcome.isEnabled);
        EXPECT_FALSE(cleanOutcome.record);
        ASSERT_TRUE(cleanOutcome.processedImagePlanData);
        EXPECT_EQ(*cleanOutcome.processedImagePlanData,
                  QByteArray(R"({"appliesSavedCrop":false,"encoding":{"colorSpace":"sRGB","format":"jpeg",)"
                             R"("quality":0.8},"metadataPolicy":"preserve","source":"raw"})"));

        // NAS: both workflows are linked to one new location and enabled
        // again only when they were enabled before.
        const auto nasOutcome = outcomeOf(database, nas);
        const auto sameShareOutcome = outcomeOf(database, nasSameShare);
        EXPECT_TRUE(nasOutcome.isEnabled);
        EXPECT_FALSE(sameShareOutcome.isEnabled);
        EXPECT_FALSE(nasOutcome.record);
        EXPECT_FALSE(sameShareOutcome.record);
        ASSERT_TRUE(nasOutcome.networkLocationID);
        EXPECT_EQ(nasOutcome.networkLocationID, sameShareOutcome.networkLocationID);
        const auto location = database.fetchOne(QStringLiteral("SELECT * FROM network_locations WHERE id = ?"),
                                                {*nasOutcome.networkLocationID});
        ASSERT_TRUE(location);
        EXPECT_EQ(location->text(QStringLiteral("location")), QStringLiteral("smb://nas/Photos"));
        EXPECT_EQ(location->integer(QStringLiteral("sortOrder")), 5);
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM network_locations")), 2);

        // Remote server: re-linked to the existing FTPS server, enabled again.
        const auto remoteOutcome = outcomeOf(database, remote);
        EXPECT_TRUE(remoteOutcome.isEnabled);
        EXPECT_FALSE(remoteOutcome.record);
        EXPECT_EQ(remoteOutcome.remoteServerID, QStringLiteral("99999999-0000-4000-8000-000000000001"));

        struct Pending {
            const char* id;
            const char* state;
            QByteArray issues;
            QByteArray sourceSteps;
        };
        const Pending pending[] = {
            {album, "needsReview", R"(["applePhotosAlbumNeedsReview"])", jpegSteps.toUtf8()},
            {unreadable, "unreadable", R"(["malformedSteps"])", "not json"},
            {dualOutput, "needsReview", R"(["incompatibleImageOutputs"])", {}},
            {implicitOutput, "needsReview", R"(["sourceSelectionAmbiguous"])", R"([{"type":"applyCrop"}])"},
            {missingTemplate, "needsReview", R"(["missingIPTCTemplate"])", {}},
            {badItemSource, "needsReview", R"(["malformedItemSource"])", "[]"},
            {keepsPlan, "needsReview", R"(["sourceSelectionAmbiguous"])", {}},
        };
        for (const auto& p : pending) {
            SCOPED_TRACE(p.id);
            const auto outcome = outcomeOf(database, p.id);
            EXPECT_FALSE(outcome.isEnabled);
            ASSERT_TRUE(outcome.record);
            EXPECT_EQ(outcome.record->stateRaw, QString::fromLatin1(p.state));
            EXPECT_EQ(outcome.record->issuesData, p.issues);
            EXPECT_EQ(outcome.record->migrationVersion, 4);
            EXPECT_TRUE(outcome.record->wasEnabled);
            if (!p.sourceSteps.isEmpty()) {
                EXPECT_EQ(outcome.record->sourceStepsData, p.sourceSteps);
            }
        }
        // A plan the row already held stays; stripping options all off are
        // not written.
        EXPECT_EQ(outcomeOf(database, keepsPlan).processedImagePlanData, QByteArray("{}"));
        EXPECT_EQ(
            database.fetchFirstValue(QStringLiteral("SELECT metadataStrippingData FROM workflow_configs WHERE id = ?"),
                                     {QString::fromLatin1(keepsPlan)}),
            std::nullopt);
        EXPECT_EQ(outcomeOf(database, missingTemplate).iptcTemplateID,
                  QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001"));
        const auto dual = database.fetchOne(QStringLiteral("SELECT * FROM workflow_configs WHERE id = ?"),
                                            {QString::fromLatin1(dualOutput)});
        EXPECT_TRUE(dual->boolean(QStringLiteral("extractsEmbeddedJPEG")));
        EXPECT_TRUE(dual->optionalBytes(QStringLiteral("dngConversionData")));

        // No steps, no issues: no record, the enabled flag untouched.
        const auto noStepsOutcome = outcomeOf(database, noSteps);
        EXPECT_FALSE(noStepsOutcome.isEnabled);
        EXPECT_FALSE(noStepsOutcome.record);
        // A row whose identifier is no UUID is left alone.
        EXPECT_EQ(database.fetchBoolean(QStringLiteral("SELECT isEnabled FROM workflow_configs WHERE id = ?"),
                                        {QStringLiteral("workflow-1")}),
                  true);
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM workflow_legacy_migration_state")), 7);
    });

    // Opening again changes nothing.
    const VantrelDatabase reopened = VantrelDatabase::open(path, true);
    reopened.database->read([&](Database& database) {
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM workflow_legacy_migration_state")), 7);
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM network_locations")), 2);
    });
}

TEST(LegacyDesktopDatabaseMigration, AWorkflowTableWithoutStepsKeepsItsRows)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    makeLegacyDesktopDatabase(path,
                              {{"00000000-0000-4000-8000-00000000000a", {}},
                               {"00000000-0000-4000-8000-00000000000b", {}, QStringLiteral("NAS"), false}},
                              false);
    const VantrelDatabase opened = VantrelDatabase::open(path, false);
    opened.database->read([&](Database& database) {
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM workflow_configs")), 2);
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM workflow_groups")), 1);
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM workflow_legacy_migration_state")), 0);
        for (const auto& row :
             database.fetchAll(QStringLiteral("SELECT stepsData, isEnabled, id FROM workflow_configs ORDER BY id")))
            EXPECT_EQ(row.bytes(QStringLiteral("stepsData")), QByteArray("[]"));
        EXPECT_EQ(database.fetchBoolean(QStringLiteral("SELECT isEnabled FROM workflow_configs WHERE id = ?"),
                                        {QStringLiteral("00000000-0000-4000-8000-00000000000a")}),
                  true);
        const QStringList columns = database.columnNames(QStringLiteral("workflow_configs"));
        for (const char* column : {"stepsData", "extractsEmbeddedJPEG", "metadataStrippingData", "dngConversionData"})
            EXPECT_TRUE(columns.contains(QString::fromLatin1(column))) << column;
    });
}

} // namespace
} // namespace vantrel::persistence
