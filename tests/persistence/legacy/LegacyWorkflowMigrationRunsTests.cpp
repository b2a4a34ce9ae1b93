// The later migration runs on a current database, one run at a time.
#include "persistence/legacy/LegacyWorkflowMigrationRuns.h"

#include "persistence/base/DatabaseConnection.h"
#include "persistence/base/RecordAccess.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/records/FTPServerRecord.h"

#include <gtest/gtest.h>

namespace vantrel::persistence {
namespace {

namespace Migration = LegacyWorkflowMigration;

const QUuid firstWorkflow = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-0000000000a1"));
const QUuid secondWorkflow = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-0000000000a2"));

class LegacyMigrationRuns : public ::testing::Test {
protected:
    LegacyMigrationRuns() : opened_(VantrelDatabase::openInMemory()) {}

    template <typename Body> void write(Body&& body) { opened_.database->write(std::forward<Body>(body)); }

    void addWorkflow(const QUuid& id, const QString& destination = QStringLiteral("Specified Folder"),
                     std::optional<QString> nasLocation = std::nullopt)
    {
        write([&](Database& database) {
            WorkflowConfigRecord workflow;
            workflow.id = id;
            workflow.destinationRaw = destination;
            workflow.isEnabled = false;
            workflow.nasLocationString = nasLocation;
            workflow.createdDate = workflow.modifiedDate = QDateTime::currentDateTimeUtc();
            insertRecord(database, workflow);
        });
    }

    void addRecord(const QUuid& id, const QByteArray& steps, const QByteArray& issues,
                   const QString& state = QStringLiteral("waitingForFeature"), bool wasEnabled = true,
                   std::optional<QByteArray> destination = std::nullopt)
    {
        write([&](Database& database) {
            WorkflowLegacyMigrationRecord{id,     steps,      destination, state,
                                          issues, wasEnabled, 3,           QDateTime::currentDateTimeUtc()}
                .insert(database);
        });
    }

    std::optional<WorkflowLegacyMigrationRecord> record(const QUuid& id)
    {
        return opened_.database->read(
            [&](Database& database) { return WorkflowLegacyMigrationRecord::fetch(database, id); });
    }

    std::optional<DatabaseValue> column(const QUuid& id, const char* name)
    {
        return opened_.database->read([&](Database& database) {
            return database.fetchFirstValue(
                QStringLiteral("SELECT %1 FROM workflow_configs WHERE id = ?").arg(QString::fromLatin1(name)), {id});
        });
    }

    VantrelDatabase opened_;
};

TEST_F(LegacyMigrationRuns, MetadataStrippingWritesOptionsOrNullAndSettles)
{
    addWorkflow(firstWorkflow);
    addWorkflow(secondWorkflow);
    addRecord(firstWorkflow, R"([{"type":"stripMetadata","options":{}}])", R"(["metadataStrippingUnavailable"])");
    addRecord(secondWorkflow, R"([{"type":"stripMetadata","options":{"stripGPS":true}}])",
              R"(["metadataStrippingUnavailable","nasDestinationUnavailable"])");
    write([](Database& database) { Migration::applyMetadataStripping(database); });

    // Options with every switch off are written as NULL and still resolve.
    EXPECT_FALSE(column(firstWorkflow, "metadataStrippingData"));
    EXPECT_FALSE(record(firstWorkflow));
    EXPECT_EQ(column(firstWorkflow, "isEnabled"), DatabaseValue(true));

    EXPECT_EQ(column(secondWorkflow, "metadataStrippingData"),
              DatabaseValue(QByteArray(R"({"stripGPS":true,"stripIPTCAndXMP":false,"stripWorkflowData":false})")));
    const auto remaining = record(secondWorkflow);
    ASSERT_TRUE(remaining);
    EXPECT_EQ(remaining->issuesData, QByteArray(R"(["nasDestinationUnavailable"])"));
    EXPECT_EQ(remaining->stateRaw, QStringLiteral("waitingForFeature"));
    EXPECT_EQ(column(secondWorkflow, "isEnabled"), DatabaseValue(false));
}

TEST_F(LegacyMigrationRuns, DNGConversionKeepsIssuesTheNewConversionFinds)
{
    const QByteArray steps =
        R"([{"type":"extractEmbeddedJPEG"},{"type":"convertToDNG","config":{"compression":"Linear","previewSize":"None",)"
        R"("embedFastLoadData":false,"embedOriginalRaw":true,"useLossyCompression":false,)"
        R"("lossyImageSize":{"limitLongEdge":{"pixels":4000}},"compatibilityVersion":"16.0"}}])";
    addWorkflow(firstWorkflow);
    addRecord(firstWorkflow, steps, R"(["dngConversionUnavailable"])");
    // A record without the run's issue is not touched.
    addWorkflow(secondWorkflow);
    addRecord(secondWorkflow, steps, R"(["nasDestinationUnavailable"])");
    write([](Database& database) { Migration::applyDNGConversion(database); });

    const auto data = column(firstWorkflow, "dngConversionData");
    ASSERT_TRUE(data);
    EXPECT_TRUE(std::get<QByteArray>(data->storage()).contains(R"("compression":"Linear")"));
    const auto kept = record(firstWorkflow);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->issuesData, QByteArray(R"(["incompatibleImageOutputs"])"));
    EXPECT_EQ(kept->stateRaw, QStringLiteral("needsReview"));
    EXPECT_FALSE(column(secondWorkflow, "dngConversionData"));
    EXPECT_EQ(record(secondWorkflow)->migrationVersion, 3);
}

TEST_F(LegacyMigrationRuns, RemoteServersAreLinkedOnlyToExistingFTPServers)
{
    const QUuid lowerCaseProtocol = QUuid::fromString(QStringLiteral("99999999-0000-4000-8000-000000000001"));
    const QUuid ftp = QUuid::fromString(QStringLiteral("99999999-0000-4000-8000-000000000002"));
    write([&](Database& database) {
        for (const auto& [id, protocol] : {std::pair{lowerCaseProtocol, "ftp"}, std::pair{ftp, "FTP"}}) {
            FTPServerRecord server;
            server.id = id;
            server.protocolRaw = QString::fromLatin1(protocol);
            server.createdDate = server.modifiedDate = QDateTime::currentDateTimeUtc();
            insertRecord(database, server);
        }
    });
    addWorkflow(firstWorkflow, QStringLiteral("remote server"));
    write([&](Database& database) {
        database.execute(QStringLiteral("UPDATE workflow_configs SET remoteServerID = ? WHERE id = ?"),
                         {lowerCaseProtocol, firstWorkflow});
    });
    addRecord(firstWorkflow, "[]", R"(["remoteDestinationUnavailable"])");
    // The snapshot names the server when the row names none.
    addWorkflow(secondWorkflow, QStringLiteral("Remote Server"));
    addRecord(
        secondWorkflow, "[]", R"(["remoteDestinationUnavailable"])", QStringLiteral("waitingForFeature"), true,
        QByteArray(R"({"destinationRaw":"Remote Server","remoteServerID":"99999999-0000-4000-8000-000000000002"})"));
    write([](Database& database) { Migration::reconnectRemoteServers(database); });

    EXPECT_EQ(record(firstWorkflow)->issuesData, QByteArray(R"(["remoteDestinationUnavailable"])"));
    EXPECT_EQ(column(firstWorkflow, "isEnabled"), DatabaseValue(false));
    EXPECT_FALSE(record(secondWorkflow));
    EXPECT_EQ(column(secondWorkflow, "remoteServerID"), DatabaseValue(ftp));
    EXPECT_EQ(column(secondWorkflow, "isEnabled"), DatabaseValue(true));
}

TEST_F(LegacyMigrationRuns, NetworkLocationsFallBackToTheLocationText)
{
    const QUuid existing = QUuid::fromString(QStringLiteral("88888888-0000-4000-8000-000000000001"));
    write([&](Database& database) {
        insertRecord(database, NetworkLocationRecord{existing, QStringLiteral("smb://NAS/share/"), 7});
    });
    addWorkflow(firstWorkflow, QStringLiteral("NAS"), QStringLiteral("nas/share"));
    // Names a deleted location: falls back to matching by text.
    write([&](Database& database) {
        database.execute(QStringLiteral("UPDATE workflow_configs SET networkLocationID = ? WHERE id = ?"),
                         {QUuid::createUuid(), firstWorkflow});
    });
    addRecord(firstWorkflow, "[]", R"(["nasDestinationUnavailable"])");
    // A location the user never saved is created; an unusable one is not.
    addWorkflow(secondWorkflow, QStringLiteral("NAS"));
    addRecord(secondWorkflow, "[]", R"(["nasDestinationUnavailable"])", QStringLiteral("waitingForFeature"), false,
              QByteArray(R"({"destinationRaw":"NAS","nasLocationString":"smb://nas/other"})"));
    const QUuid third = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-0000000000a3"));
    addWorkflow(third, QStringLiteral("NAS"), QStringLiteral("smb://user:secret@nas/share"));
    addRecord(third, "[]", R"(["nasDestinationUnavailable"])");
    write([](Database& database) { Migration::reconnectNetworkLocations(database); });

    EXPECT_EQ(column(firstWorkflow, "networkLocationID"), DatabaseValue(existing));
    EXPECT_FALSE(record(firstWorkflow));
    EXPECT_FALSE(record(secondWorkflow));
    EXPECT_EQ(column(secondWorkflow, "isEnabled"), DatabaseValue(false));
    const auto created =
        opened_.database->read([](Database& database) { return fetchAllRecords<NetworkLocationRecord>(database); });
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(column(secondWorkflow, "networkLocationID"), DatabaseValue(created[1].id));
    EXPECT_EQ(created[1].location, QStringLiteral("smb://nas/other"));
    EXPECT_EQ(created[1].sortOrder, 8);
    EXPECT_TRUE(record(third));
}

TEST_F(LegacyMigrationRuns, CanonicalStepsRestoreStepsAndResolveOutputIssues)
{
    const QByteArray bothOutputs = R"([{"type":"extractEmbeddedJPEG"},{"type":"convertToDNG","config":{}}])";
    addWorkflow(firstWorkflow);
    addRecord(firstWorkflow, bothOutputs, R"(["implicitOutputFormat","incompatibleImageOutputs"])",
              QStringLiteral("needsReview"));
    addWorkflow(secondWorkflow);
    addRecord(secondWorkflow, R"([{"type":"extractEmbeddedJPEG"},{"type":"applyCrop"}])",
              R"(["incompatibleImageOutputs","sourceSelectionAmbiguous"])", QStringLiteral("needsReview"));
    const QUuid unreadable = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-0000000000a3"));
    addWorkflow(unreadable);
    addRecord(unreadable, "\xff", "not json", QStringLiteral("Converted"));
    write([](Database& database) { Migration::reconcileCanonicalSteps(database); });

    EXPECT_EQ(column(firstWorkflow, "stepsData"), DatabaseValue(bothOutputs));
    const auto kept = record(firstWorkflow);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->issuesData, QByteArray(R"(["incompatibleImageOutputs"])"));
    EXPECT_EQ(kept->migrationVersion, 4);
    EXPECT_FALSE(record(secondWorkflow));
    EXPECT_EQ(column(secondWorkflow, "isEnabled"), DatabaseValue(true));
    const auto malformed = record(unreadable);
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->issuesData, QByteArray(R"(["malformedSteps"])"));
    EXPECT_EQ(malformed->stateRaw, QStringLiteral("unreadable"));

    // A second pass rewrites only the version and date.
    const QDateTime firstDate = kept->migratedDate;
    write([](Database& database) { Migration::reconcileCanonicalSteps(database); });
    const auto again = record(firstWorkflow);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->issuesData, kept->issuesData);
    EXPECT_GE(again->migratedDate, firstDate);
}

TEST_F(LegacyMigrationRuns, RecordsGoWithTheirWorkflowAndKeepAbsentDestinations)
{
    addWorkflow(firstWorkflow);
    addRecord(firstWorkflow, "[]", "[]", QStringLiteral("converted"));
    const auto stored = record(firstWorkflow);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->sourceDestinationData);
    EXPECT_EQ(opened_.database->read([](Database& database) {
        return database.fetchFirstValue(QStringLiteral("SELECT sourceDestinationData FROM "
                                                       "workflow_legacy_migration_state"));
    }),
              std::nullopt);
    write([](Database& database) {
        database.execute(QStringLiteral("DELETE FROM workflow_configs WHERE id = ?"), {firstWorkflow});
    });
    EXPECT_FALSE(record(firstWorkflow));
}

TEST_F(LegacyMigrationRuns, DestinationSnapshotsHoldOnlyTheLegacyValuesPresent)
{
    const QSet<QString> columns = {QStringLiteral("destinationRaw"), QStringLiteral("remotePort"),
                                   QStringLiteral("nasLocationString")};
    opened_.database->read([&](Database& database) {
        const auto folder = database.fetchOne(QStringLiteral("SELECT 'Specified Folder' AS destinationRaw, NULL AS "
                                                             "remotePort, NULL AS nasLocationString"));
        EXPECT_FALSE(Migration::destinationSnapshotData(*folder, columns));
        const auto port = database.fetchOne(
            QStringLiteral("SELECT 'Remote Server' AS destinationRaw, 2121 AS remotePort, 'x' AS remoteHost"));
        // remoteHost is not among the table's columns, so it is not read.
        EXPECT_EQ(Migration::destinationSnapshotData(*port, columns),
                  QByteArray(R"({"destinationRaw":"Remote Server","remotePort":2121})"));
    });
}

} // namespace
} // namespace vantrel::persistence
