// Workflow and workflow-group rows against the migrated schema.
#include "persistence/base/DatabaseConnection.h"
#include "persistence/base/RecordAccess.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/legacy/LegacyWorkflowMigrationRuns.h"
#include "persistence/legacy/WorkflowLegacyMigrationRecord.h"
#include "persistence/records/WorkflowConfigRecord.h"
#include "persistence/records/WorkflowGroupRecord.h"

#include "Kestrum/core/Error.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTimeZone>

namespace vantrel::persistence {
namespace {

const QUuid workflowRecordsID = QUuid::fromString(QStringLiteral("{ABCDEF01-2345-4678-9ABC-DEF012345678}"));

QDateTime workflowRecordsDate(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

// A workflow with every field set to a value that differs from its default.
WorkflowConfigRecord fullWorkflow()
{
    WorkflowConfigRecord record;
    record.id = workflowRecordsID;
    record.name = QStringLiteral("Deliver “Finals”");
    record.isEnabled = false;
    record.promptsBeforeRunning = false;
    record.rightPanelVisible = false;
    record.rightPanelGroupID = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    record.operationRaw = QStringLiteral("Move");
    record.destinationRaw = QStringLiteral("Somewhere New");
    record.sortOrder = 7;
    record.filterRulesData = QByteArrayLiteral(R"({"rules":[]})");
    record.exportFolderBookmarkData = QByteArray("\0\1\2", 3);
    record.exportFolderPath = QStringLiteral("/photos/out");
    record.subdirectoryTemplate = QStringLiteral("{Year}/{Month}");
    record.applePhotosTemplate = QStringLiteral("{Date}");
    record.applePhotosAlbumModeRaw = QStringLiteral("existingAlbum");
    record.applePhotosAlbumLocalIdentifier = QStringLiteral("album-1");
    record.applePhotosAlbumTitle = QStringLiteral("Album");
    record.nasLocationString = QStringLiteral("smb://nas/share");
    record.networkLocationID = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000002"));
    record.networkLocationRelativePath = QStringLiteral("a/b");
    record.remoteServerID = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000003"));
    record.pathTemplate = QStringLiteral("{Path}");
    record.filenameTemplate = QStringLiteral("{Seq}");
    record.collisionHandlingRaw = QStringLiteral("Append Timestamp");
    record.finderTag = 0;
    record.extensionCaseRaw = QStringLiteral("Lowercase");
    record.includeXmpSidecars = false;
    record.includeSourceMetadata = true;
    record.iptcTemplateID = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000004"));
    record.removeEmptySourceFolders = false;
    record.stepsData = QByteArrayLiteral(R"([{"type":"convert"}])");
    record.processedImagePlanData = QByteArrayLiteral(R"({"source":"raw"})");
    record.retainsOriginalFilesWithProcessedImage = true;
    record.originalFilesSubdirectoryTemplate = QStringLiteral("originals");
    record.originalFilesFilenameTemplate = QStringLiteral("{FileName}-o");
    record.appliesMetadataToOriginalFiles = true;
    record.extractsEmbeddedJPEG = true;
    record.dngConversionData = QByteArrayLiteral(R"({"compression":true})");
    record.sequenceStartString = QStringLiteral("0042");
    record.itemSourceData = QByteArrayLiteral(R"({"type":"inlineFilter"})");
    record.photoVersionFilterRaw = QStringLiteral("Both");
    record.fileTypeFilterRaw = QStringLiteral("RAW Only");
    record.exifCameraPresetIDsData = QByteArrayLiteral(R"(["6F9619FF-8B86-D011-B42D-00C04FC964FF"])");
    record.metadataStrippingData = QByteArrayLiteral(R"({"stripGPS":true})");
    record.workflowGraphData = QByteArrayLiteral(R"({"version":5})");
    record.createdDate = workflowRecordsDate(1'700'000'000'123);
    record.modifiedDate = workflowRecordsDate(1'700'000'100'456);
    return record;
}

class WorkflowRecords : public ::testing::Test {
protected:
    template <typename Body> auto write(Body&& body) { return opened_.database->write(std::forward<Body>(body)); }
    template <typename Body> auto read(Body&& body) { return opened_.database->read(std::forward<Body>(body)); }

    VantrelDatabase opened_ = VantrelDatabase::openInMemory();
};

TEST_F(WorkflowRecords, EveryColumnOfTheTableIsMappedAndRoundTrips)
{
    const WorkflowConfigRecord written = fullWorkflow();
    QStringList mapped;
    for (const auto& [column, value] : written.columnValues())
        mapped << column;
    const QStringList columns = read([](Database& database) { return database.columnNames("workflow_configs"); });
    EXPECT_EQ(mapped.size(), 47);
    EXPECT_EQ(QSet<QString>(mapped.begin(), mapped.end()), QSet<QString>(columns.begin(), columns.end()));

    write([&](Database& database) { insertRecord(database, written); });
    EXPECT_EQ(read([](Database& database) { return fetchAllRecords<WorkflowConfigRecord>(database); }),
              std::vector<WorkflowConfigRecord>{written});
    // The id is stored as lower-case text; finderTag 0 is stored as 0, not NULL.
    EXPECT_EQ(read([](Database& database) { return database.fetchText("SELECT id FROM workflow_configs"); }),
              QStringLiteral("abcdef01-2345-4678-9abc-def012345678"));
    EXPECT_EQ(read([](Database& database) { return database.fetchInteger("SELECT finderTag FROM workflow_configs"); }),
              qint64(0));
}

TEST_F(WorkflowRecords, AbsentOptionalsWriteNullAndReadBackAbsent)
{
    WorkflowConfigRecord written;
    written.id = workflowRecordsID;
    written.createdDate = written.modifiedDate = workflowRecordsDate(1'000);
    write([&](Database& database) { insertRecord(database, written); });
    const auto nulls = read([](Database& database) {
        return database.fetchInteger(
            "SELECT (workflowGraphData IS NULL) + (processedImagePlanData IS NULL) + (dngConversionData IS NULL) + "
            "(metadataStrippingData IS NULL) + (rightPanelGroupID IS NULL) + (networkLocationID IS NULL) + "
            "(remoteServerID IS NULL) + (iptcTemplateID IS NULL) + (finderTag IS NULL) FROM workflow_configs");
    });
    EXPECT_EQ(nulls, qint64(9));
    EXPECT_EQ(read([](Database& database) { return fetchRecord<WorkflowConfigRecord>(database, workflowRecordsID); }),
              written);
}

TEST_F(WorkflowRecords, ARowWithOnlyItsKeyAndDatesReadsAsTheDefaultRecord)
{
    write([](Database& database) {
        database.execute("INSERT INTO workflow_configs (id, createdDate, modifiedDate) VALUES (?, ?, ?)",
                         {workflowRecordsID, workflowRecordsDate(5'000), workflowRecordsDate(6'000)});
    });
    WorkflowConfigRecord expected;
    expected.id = workflowRecordsID;
    expected.createdDate = workflowRecordsDate(5'000);
    expected.modifiedDate = workflowRecordsDate(6'000);
    EXPECT_EQ(read([](Database& database) { return fetchRecord<WorkflowConfigRecord>(database, workflowRecordsID); }),
              expected);
}

TEST_F(WorkflowRecords, UpperCaseIdsAndUnknownTextsReadBackUnchanged)
{
    write([](Database& database) {
        database.execute("INSERT INTO workflow_configs (id, destinationRaw, createdDate, modifiedDate) "
                         "VALUES ('ABCDEF01-2345-4678-9ABC-DEF012345678', 'Carrier Pigeon', "
                         "'2024-01-02 03:04:05.678', '2024-01-02 03:04:05.678')");
    });
    const auto records = read([](Database& database) { return fetchAllRecords<WorkflowConfigRecord>(database); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, workflowRecordsID);
    EXPECT_EQ(records[0].destinationRaw, QStringLiteral("Carrier Pigeon"));
    EXPECT_EQ(records[0].createdDate, QDateTime::fromString("2024-01-02T03:04:05.678Z", Qt::ISODateWithMs));
}

TEST_F(WorkflowRecords, ANullRequiredColumnFailsTheWholeFetch)
{
    // The schema forbids NULL here, so only a damaged table holds one: make
    // a copy of the table without the constraints.
    write(
        [](Database& database) { database.execute("CREATE TABLE damaged AS SELECT * FROM workflow_configs WHERE 0"); });
    struct Case {
        const char* column;
    };
    for (const Case& damaged : {Case{"stepsData"}, Case{"sortOrder"}, Case{"itemSourceData"}, Case{"createdDate"}}) {
        SCOPED_TRACE(damaged.column);
        write([&](Database& database) {
            database.execute("DELETE FROM workflow_configs");
            insertRecord(database, fullWorkflow());
            WorkflowConfigRecord second = fullWorkflow();
            second.id = QUuid::createUuid();
            insertRecord(database, second);
            database.execute("DROP TABLE IF EXISTS damaged");
            database.execute("CREATE TABLE damaged AS SELECT * FROM workflow_configs");
            database.execute(QStringLiteral("UPDATE damaged SET %1 = NULL WHERE id = ?").arg(damaged.column),
                             {second.id});
        });
        EXPECT_THROW(read([](Database& database) {
                         std::vector<WorkflowConfigRecord> all;
                         for (const auto& row : database.fetchAll("SELECT * FROM damaged"))
                             all.push_back(WorkflowConfigRecord::fromRow(row));
                         return all;
                     }),
                     kestrum::DecodingError);
    }
}

TEST_F(WorkflowRecords, ATableOfAnEarlierReleaseReadsItsLaterColumnsAsTheirDefaults)
{
    // The first shape of the table, as the migrations of an earlier
    // release's database find it before they add the later columns.
    write([](Database& database) {
        database.execute("CREATE TABLE early AS SELECT id, name, isEnabled, operationRaw, destinationRaw, sortOrder, "
                         "filterRulesData, exportFolderBookmarkData, exportFolderPath, subdirectoryTemplate, "
                         "applePhotosTemplate, nasLocationString, pathTemplate, filenameTemplate, "
                         "collisionHandlingRaw, finderTag, includeXmpSidecars, iptcTemplateID, "
                         "removeEmptySourceFolders, stepsData, sequenceStartString, itemSourceData, "
                         "photoVersionFilterRaw, createdDate, modifiedDate FROM workflow_configs WHERE 0");
        database.execute("INSERT INTO early (id, name, isEnabled, operationRaw, destinationRaw, sortOrder, "
                         "filterRulesData, filenameTemplate, collisionHandlingRaw, includeXmpSidecars, "
                         "removeEmptySourceFolders, stepsData, sequenceStartString, itemSourceData, "
                         "photoVersionFilterRaw, createdDate, modifiedDate) VALUES (?, 'Early', 1, 'Copy', 'NAS', 3, "
                         "'{}', '{FileName}', 'Skip', 1, 1, '[]', '1', '{}', 'Original', "
                         "'2024-01-02 03:04:05.678', '2024-01-02 03:04:05.678')",
                         {workflowRecordsID});
    });
    const auto row = read([](Database& database) { return database.fetchOne("SELECT * FROM early"); });
    ASSERT_TRUE(row);
    const WorkflowConfigRecord record = WorkflowConfigRecord::fromRow(*row);
    const WorkflowConfigRecord defaults;
    EXPECT_EQ(record.name, QStringLiteral("Early"));
    EXPECT_EQ(record.sortOrder, 3);
    EXPECT_EQ(record.rightPanelVisible, defaults.rightPanelVisible);
    EXPECT_EQ(record.promptsBeforeRunning, defaults.promptsBeforeRunning);
    EXPECT_EQ(record.fileTypeFilterRaw, QStringLiteral("All"));
    EXPECT_EQ(record.extensionCaseRaw, QStringLiteral("Don't Change"));
    EXPECT_EQ(record.exifCameraPresetIDsData, QByteArrayLiteral("[]"));
    EXPECT_EQ(record.originalFilesFilenameTemplate, QStringLiteral("{FileName}"));
    EXPECT_FALSE(record.retainsOriginalFilesWithProcessedImage);
    EXPECT_FALSE(record.remoteServerID);
    EXPECT_FALSE(record.workflowGraphData);
}

TEST_F(WorkflowRecords, TheStrippingMigrationReadsWorkflowsBeforeTheLaterColumnsExist)
{
    // The table as the metadata stripping migration finds it in a database
    // of an earlier release: the columns of later migrations aren't there.
    write([](Database& database) {
        for (const char* later :
             {"networkLocationID", "networkLocationRelativePath", "retainsOriginalFilesWithProcessedImage",
              "originalFilesSubdirectoryTemplate", "originalFilesFilenameTemplate", "appliesMetadataToOriginalFiles",
              "remoteServerID", "workflowGraphData"})
            database.execute(QStringLiteral("ALTER TABLE workflow_configs DROP COLUMN %1").arg(QLatin1String(later)));
        database.execute("INSERT INTO workflow_configs (id, isEnabled, createdDate, modifiedDate) VALUES (?, 0, ?, ?)",
                         {workflowRecordsID, workflowRecordsDate(1'000), workflowRecordsDate(1'000)});
        WorkflowLegacyMigrationRecord{workflowRecordsID,
                                      R"([{"type":"stripMetadata","options":{"stripGPS":true}}])",
                                      std::nullopt,
                                      "waitingForFeature",
                                      R"(["metadataStrippingUnavailable"])",
                                      true,
                                      3,
                                      workflowRecordsDate(1'000)}
            .insert(database);
    });
    EXPECT_NO_THROW(write([](Database& database) { LegacyWorkflowMigration::applyMetadataStripping(database); }));
    const auto row = read([](Database& database) {
        return database.fetchOne("SELECT isEnabled, metadataStrippingData FROM workflow_configs");
    });
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->boolean(QStringLiteral("isEnabled")));
    EXPECT_TRUE(row->optionalBytes(QStringLiteral("metadataStrippingData")));
}

TEST(WorkflowGroupRecords, EqualityComparesCanonicalNamesAndEveryField)
{
    WorkflowGroupRecord group{workflowRecordsID, QStringLiteral("Caf\u00e9"), 2, workflowRecordsDate(1'000),
                              workflowRecordsDate(2'000)};
    WorkflowGroupRecord decomposed = group;
    decomposed.name = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(group, decomposed);
    WorkflowGroupRecord sameInstantElsewhere = group;
    sameInstantElsewhere.modifiedDate = group.modifiedDate.toTimeZone(QTimeZone(3600));
    EXPECT_EQ(group, sameInstantElsewhere);

    struct Case {
        const char* what;
        void (*change)(WorkflowGroupRecord&);
    };
    const Case cases[] = {
        {"id", [](WorkflowGroupRecord& g) { g.id = QUuid::createUuid(); }},
        {"name", [](WorkflowGroupRecord& g) { g.name = QStringLiteral("cafe"); }},
        {"sortOrder", [](WorkflowGroupRecord& g) { g.sortOrder = 3; }},
        {"createdDate", [](WorkflowGroupRecord& g) { g.createdDate = g.createdDate.addMSecs(1); }},
        {"modifiedDate", [](WorkflowGroupRecord& g) { g.modifiedDate = g.modifiedDate.addMSecs(1); }},
    };
    for (const Case& changed : cases) {
        SCOPED_TRACE(changed.what);
        WorkflowGroupRecord other = group;
        changed.change(other);
        EXPECT_FALSE(group == other);
    }
}

TEST_F(WorkflowRecords, GroupsRoundTripAndUpperCaseIdsReadBack)
{
    const WorkflowGroupRecord group{workflowRecordsID, QString(), 4, workflowRecordsDate(1'000),
                                    workflowRecordsDate(2'000)};
    write([&](Database& database) { insertRecord(database, group); });
    EXPECT_EQ(read([](Database& database) { return fetchAllRecords<WorkflowGroupRecord>(database); }),
              std::vector<WorkflowGroupRecord>{group});
    write([](Database& database) { database.execute("UPDATE workflow_groups SET id = upper(id)"); });
    EXPECT_EQ(read([](Database& database) { return fetchAllRecords<WorkflowGroupRecord>(database); }),
              std::vector<WorkflowGroupRecord>{group});
    // A damaged row fails the read: an id that is no UUID, a NULL date.
    write([](Database& database) {
        database.execute("CREATE TABLE damaged_groups AS SELECT * FROM workflow_groups");
        database.execute("UPDATE damaged_groups SET createdDate = NULL");
        database.execute("UPDATE workflow_groups SET id = 'not a uuid'");
    });
    EXPECT_THROW(read([](Database& database) { return fetchAllRecords<WorkflowGroupRecord>(database); }),
                 kestrum::DecodingError);
    const auto row = read([](Database& database) { return database.fetchOne("SELECT * FROM damaged_groups"); });
    ASSERT_TRUE(row);
    EXPECT_THROW(WorkflowGroupRecord::fromRow(*row), kestrum::DecodingError);
}

} // namespace
} // namespace vantrel::persistence
