// Ingest presets and ingest history rows against the ingest tables.
#include "persistence/base/RecordAccess.h"
#include "persistence/records/IngestPresetRecord.h"
#include "persistence/records/IngestRecordEntry.h"

#include "persistence/database/VantrelDatabase.h"

#include "Kestrum/core/Error.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTimeZone>

namespace vantrel::persistence {
namespace {

const QUuid ingestRecordsID = QUuid::fromString(QStringLiteral("{ABCDEF01-2345-4678-9ABC-DEF0123456AA}"));

QDateTime ingestRecordsDate(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

// A preset with every field set to a value that differs from its default.
IngestPresetRecord fullIngestPreset()
{
    IngestPresetRecord record;
    record.id = ingestRecordsID;
    record.name = QStringLiteral("Card to NAS");
    record.sortOrder = 3;
    record.exportFolderBookmarkData = QByteArray("\0\7", 2);
    record.exportFolderPath = QStringLiteral("/photos/in");
    record.subdirectoryTemplate = QStringLiteral("{Year}");
    record.filenameTemplate = QStringLiteral("{Seq}");
    record.fileTypeFilterRaw = QStringLiteral("rawOnly");
    record.lockFilterRaw = QStringLiteral("lockedOnly");
    record.collisionHandlingRaw = QStringLiteral("appendTimestamp");
    record.finderTag = 0;
    record.iptcTemplateID = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    record.postActionModeRaw = QStringLiteral("formatAndEject");
    record.autoFormatWithoutConfirmation = true;
    record.destinationOpenModeRaw = QStringLiteral("newTab");
    record.afterIngestWorkflowID = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000002"));
    record.sessionVariableValuesData = QByteArrayLiteral(R"({"Job":"Wedding"})");
    record.isLastUsed = true;
    record.ratingFilterData = QByteArrayLiteral("[1,5]");
    record.ratingFilterModeRaw = QStringLiteral("exclude");
    record.dateTakenStartDate = ingestRecordsDate(1'000);
    record.dateTakenEndDate = ingestRecordsDate(2'000);
    record.dateTakenRelativeValue = 3;
    record.dateTakenRelativeUnitRaw = QStringLiteral("days");
    record.sequenceStartString = QStringLiteral("10");
    record.ingestSequenceStartString = QStringLiteral("20");
    record.sequenceScopeRaw = QStringLiteral("acrossSources");
    record.incrementalIngest = true;
    record.destinationKindRaw = QStringLiteral("applePhotos");
    record.applePhotosAlbumModeRaw = QStringLiteral("template");
    record.applePhotosAlbumLocalIdentifier = QStringLiteral("album");
    record.applePhotosAlbumTitle = QStringLiteral("Title");
    record.albumTemplate = QStringLiteral("{Date}");
    record.fastIngestEnabled = true;
    record.rawConversionEnabled = true;
    record.rawConversionResolutionRaw = QStringLiteral("full");
    record.rawConversionFormatRaw = QStringLiteral("heif");
    record.rawConversionQuality = 0.75;
    record.rawConversionColorSpaceRaw = QStringLiteral("Display P3");
    record.metadataSnapshotID = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000003"));
    record.metadataSnapshotIngestModeRaw = QStringLiteral("snapshotFilesOnly");
    record.recursiveSourcePathsData = QByteArrayLiteral(R"(["/a","/b"])");
    record.createdDate = ingestRecordsDate(1'700'000'000'001);
    record.modifiedDate = ingestRecordsDate(1'700'000'000'002);
    return record;
}

class IngestRecords : public ::testing::Test {
protected:
    template <typename Body> auto write(Body&& body) { return opened_.database->write(std::forward<Body>(body)); }
    template <typename Body> auto read(Body&& body) { return opened_.database->read(std::forward<Body>(body)); }

    VantrelDatabase opened_ = VantrelDatabase::openInMemory();
};

TEST_F(IngestRecords, EveryMappedColumnRoundTripsWithLowerCaseIds)
{
    const IngestPresetRecord written = fullIngestPreset();
    QStringList mapped;
    for (const auto& [column, value] : written.columnValues())
        mapped << column;
    QStringList columns = read([](Database& database) { return database.columnNames("ingest_presets"); });
    EXPECT_EQ(mapped.size(), 44);
    columns.removeAll(QStringLiteral("fastIngestMethodRaw"));
    columns.removeAll(QStringLiteral("fastIngestResolutionRaw"));
    EXPECT_EQ(QSet<QString>(mapped.begin(), mapped.end()), QSet<QString>(columns.begin(), columns.end()));

    write([&](Database& database) { insertRecord(database, written); });
    EXPECT_EQ(read([](Database& database) { return fetchRecord<IngestPresetRecord>(database, ingestRecordsID); }),
              written);
    EXPECT_EQ(read([](Database& database) { return database.fetchText("SELECT id FROM ingest_presets"); }),
              QStringLiteral("abcdef01-2345-4678-9abc-def0123456aa"));
    // Deleting by the UUID removes exactly that row.
    IngestPresetRecord other = written;
    other.id = QUuid::createUuid();
    write([&](Database& database) {
        insertRecord(database, other);
        EXPECT_TRUE(deleteRecord<IngestPresetRecord>(database, ingestRecordsID));
    });
    EXPECT_EQ(read([](Database& database) { return fetchAllRecords<IngestPresetRecord>(database); }),
              std::vector<IngestPresetRecord>{other});
}

TEST_F(IngestRecords, UnmappedColumnsSurviveAnUpdateAndAbsentOptionalsAreNull)
{
    IngestPresetRecord written;
    written.id = ingestRecordsID;
    written.createdDate = written.modifiedDate = ingestRecordsDate(1'000);
    write([&](Database& database) {
        insertRecord(database, written);
        database.execute("UPDATE ingest_presets SET fastIngestMethodRaw = 'embedded'");
        written.name = QStringLiteral("Renamed");
        updateExistingColumns(database, written);
    });
    EXPECT_EQ(
        read([](Database& database) { return database.fetchText("SELECT fastIngestMethodRaw FROM ingest_presets"); }),
        QStringLiteral("embedded"));
    const auto nulls = read([](Database& database) {
        return database.fetchInteger(
            "SELECT (exportFolderBookmarkData IS NULL) + (ratingFilterData IS NULL) + (finderTag IS NULL) + "
            "(iptcTemplateID IS NULL) + (dateTakenStartDate IS NULL) + (afterIngestWorkflowID IS NULL) + "
            "(metadataSnapshotID IS NULL) FROM ingest_presets");
    });
    EXPECT_EQ(nulls, qint64(7));
    EXPECT_EQ(read([](Database& database) { return fetchRecord<IngestPresetRecord>(database, ingestRecordsID); }),
              written);
}

TEST_F(IngestRecords, ARowWithOnlyItsKeyAndDatesReadsTheColumnDefaults)
{
    write([](Database& database) {
        database.execute("INSERT INTO ingest_presets (id, createdDate, modifiedDate) VALUES (?, ?, ?)",
                         {ingestRecordsID, ingestRecordsDate(5'000), ingestRecordsDate(6'000)});
    });
    const auto record =
        read([](Database& database) { return fetchRecord<IngestPresetRecord>(database, ingestRecordsID); });
    ASSERT_TRUE(record);
    EXPECT_EQ(record->sequenceScopeRaw, QStringLiteral("perSource"));
    EXPECT_EQ(record->rawConversionResolutionRaw, QStringLiteral("pixels4096"));
    EXPECT_DOUBLE_EQ(record->rawConversionQuality, 0.9);
    EXPECT_EQ(record->sessionVariableValuesData, QByteArrayLiteral("{}"));
    EXPECT_EQ(record->recursiveSourcePathsData, QByteArrayLiteral("[]"));
    EXPECT_EQ(record->collisionHandlingRaw, QStringLiteral("Skip"));
    EXPECT_FALSE(record->isLastUsed);
    EXPECT_FALSE(record->destinationKindRaw);
}

TEST_F(IngestRecords, ANullRequiredColumnFailsTheRow)
{
    write([](Database& database) {
        database.execute("CREATE TABLE damaged AS SELECT * FROM ingest_presets WHERE 0");
        database.execute("ALTER TABLE damaged ADD COLUMN extraColumn TEXT");
    });
    for (const char* column :
         {"sessionVariableValuesData", "recursiveSourcePathsData", "createdDate", "rawConversionQuality", "name"}) {
        SCOPED_TRACE(column);
        write([&](Database& database) {
            database.execute("DELETE FROM damaged");
            database.execute("DELETE FROM ingest_presets");
            insertRecord(database, fullIngestPreset());
            database.execute("INSERT INTO damaged SELECT *, 'extra' FROM ingest_presets");
        });
        // Extra columns are ignored.
        const auto good = read([](Database& database) { return database.fetchOne("SELECT * FROM damaged"); });
        ASSERT_TRUE(good);
        EXPECT_EQ(IngestPresetRecord::fromRow(*good), fullIngestPreset());
        write(
            [&](Database& database) { database.execute(QStringLiteral("UPDATE damaged SET %1 = NULL").arg(column)); });
        const auto bad = read([](Database& database) { return database.fetchOne("SELECT * FROM damaged"); });
        ASSERT_TRUE(bad);
        EXPECT_THROW(IngestPresetRecord::fromRow(*bad), kestrum::DecodingError);
    }
}

TEST_F(IngestRecords, HistoryEntriesRoundTripAndNeedEveryColumn)
{
    const IngestRecordEntry entry{QStringLiteral("sha256p:ABC"), QStringLiteral("IMG_0001.CR3"),
                                  ingestRecordsDate(1'700'000'000'123)};
    write([&](Database& database) {
        database.execute("INSERT INTO ingest_records (fingerprint, fileName, ingestDate) VALUES (?, ?, ?)",
                         {entry.fingerprint, entry.fileName, entry.ingestDate});
    });
    const auto row = read([](Database& database) { return database.fetchOne("SELECT * FROM ingest_records"); });
    ASSERT_TRUE(row);
    EXPECT_EQ(IngestRecordEntry::fromRow(*row), entry);
    EXPECT_EQ(row->text(QStringLiteral("ingestDate")), QStringLiteral("2023-11-14 22:13:20.123"));

    write([](Database& database) {
        database.execute("CREATE TABLE damaged_records AS SELECT * FROM ingest_records");
        database.execute("UPDATE damaged_records SET fileName = NULL");
    });
    const auto bad = read([](Database& database) { return database.fetchOne("SELECT * FROM damaged_records"); });
    ASSERT_TRUE(bad);
    EXPECT_THROW(IngestRecordEntry::fromRow(*bad), kestrum::DecodingError);
}

} // namespace
} // namespace vantrel::persistence
