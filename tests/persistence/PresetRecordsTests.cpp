// Row and JSON forms of the preset records that map their columns one to
// one: identifiers lower-case in rows and upper-case in JSON, dates kept to
// the millisecond, bytes as blobs and Base64, optionals absent as NULL and
// as a missing key.
#include "persistence/base/RecordAccess.h"
#include "persistence/records/BinPresetRecord.h"
#include "persistence/records/CodeReplacementRecord.h"
#include "persistence/records/EXIFCameraPresetRecord.h"
#include "persistence/records/FilterPresetRecord.h"
#include "persistence/records/SessionVariablePresetRecord.h"

#include "PresetTablesFixture.h"
#include "tests/support/UTCDateTime.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

const QUuid presetRecordsSampleID = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));

// Writes the record, checks the stored id text, reads it back and checks
// equality; then the same through JSON, whose id is upper-case.
template <typename R> void expectPresetRecordRoundTrips(const R& record, const QStringList& requiredKeys)
{
    const auto opened = vantrel::test::openPresetDatabase();
    opened.database->write([&](Database& database) { insertRecord(database, record); });
    opened.database->read([&](Database& database) {
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT id FROM %1").arg(R::databaseTableName)),
                  QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
        const auto read = fetchAllRecords<R>(database);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_TRUE(read.front() == record);
    });

    const nlohmann::json json = record;
    EXPECT_EQ(json.at("id"), "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_TRUE(json.get<R>() == record);
    for (const QString& key : requiredKeys) {
        SCOPED_TRACE(key.toStdString());
        nlohmann::json missing = json;
        missing.erase(key.toStdString());
        EXPECT_THROW(missing.get<R>(), kestrum::DecodingError);
        nlohmann::json null = json;
        null[key.toStdString()] = nullptr;
        EXPECT_THROW(null.get<R>(), kestrum::DecodingError);
    }
    nlohmann::json extra = json;
    extra["unknownKey"] = 1;
    EXPECT_TRUE(extra.get<R>() == record);
}

} // namespace

TEST(PresetRecords, FilterPresetRoundTripsAndComparesItsBytes)
{
    const FilterPresetRecord record{presetRecordsSampleID, QStringLiteral("Picks"),
                                    QByteArrayLiteral(R"({"groups":[]})"), utc(2025, 1, 2, 3, 4, 5, 678),
                                    utc(2025, 2, 3, 4, 5, 6, 789)};
    expectPresetRecordRoundTrips(record, {"id", "name", "filterRulesData", "createdDate", "modifiedDate"});
    const nlohmann::json json = record;
    EXPECT_EQ(json.at("createdDate").get<double>(), 757479845.678);
    EXPECT_EQ(json.at("filterRulesData"), "eyJncm91cHMiOltdfQ==");

    FilterPresetRecord sameFilterOtherBytes = record;
    sameFilterOtherBytes.filterRulesData = QByteArrayLiteral(R"({ "groups": [] })");
    EXPECT_FALSE(sameFilterOtherBytes == record);
}

TEST(PresetRecords, EXIFCameraPresetRoundTrips)
{
    const EXIFCameraPresetRecord record{presetRecordsSampleID, QStringLiteral("Leica"), QByteArrayLiteral("not json"),
                                        utc(2025, 1, 2), utc(2025, 1, 3, 0, 0, 0, 1)};
    expectPresetRecordRoundTrips(record, {"id", "name", "valuesData", "createdDate", "modifiedDate"});
}

TEST(PresetRecords, CodeReplacementRoundTripsWithItsFlagAndOrder)
{
    const CodeReplacementRecord record{presetRecordsSampleID,
                                       QStringLiteral("Players"),
                                       QStringLiteral("7\tJane Doe\tJD\n9\tJohn Roe\n"),
                                       false,
                                       -3,
                                       utc(2025, 1, 2),
                                       utc(2025, 1, 3)};
    expectPresetRecordRoundTrips(record,
                                 {"id", "name", "tsvContent", "isEnabled", "sortOrder", "createdDate", "modifiedDate"});
    const nlohmann::json json = record;
    EXPECT_EQ(json.size(), 7u);
    EXPECT_EQ(json.at("isEnabled"), false);
    EXPECT_EQ(json.at("sortOrder"), -3);

    CodeReplacementRecord later = record;
    later.modifiedDate = later.modifiedDate.addMSecs(1);
    EXPECT_FALSE(later == record);
}

TEST(PresetRecords, BinPresetRoundTrips)
{
    const BinPresetRecord record{
        presetRecordsSampleID, QStringLiteral("Wedding"), QByteArrayLiteral(R"({"bins":[]})"), true, utc(2025, 1, 2),
        utc(2025, 1, 3)};
    expectPresetRecordRoundTrips(record,
                                 {"id", "name", "configurationData", "isActive", "createdDate", "modifiedDate"});
}

TEST(PresetRecords, SessionVariablePresetKeepsAnAbsentLastUseAsNull)
{
    SessionVariablePresetRecord record{presetRecordsSampleID, QStringLiteral("Client"), QByteArrayLiteral("{}"),
                                       utc(2025, 1, 2),       utc(2025, 1, 3),          std::nullopt};
    expectPresetRecordRoundTrips(record, {"id", "name", "valuesData", "createdDate", "modifiedDate"});
    const nlohmann::json json = record;
    EXPECT_FALSE(json.contains("lastUsedDate"));
    nlohmann::json withNull = json;
    withNull["lastUsedDate"] = nullptr;
    EXPECT_EQ(withNull.get<SessionVariablePresetRecord>(), record);

    record.lastUsedDate = utc(2025, 4, 5, 6, 7, 8, 9);
    expectPresetRecordRoundTrips(record, {"id"});

    const auto opened = vantrel::test::openPresetDatabase();
    record.lastUsedDate.reset();
    opened.database->write([&](Database& database) {
        SessionVariablePresetRecord used = record;
        used.lastUsedDate = utc(2025, 5, 1);
        insertRecord(database, used);
        updateExistingColumns(database, record);
        EXPECT_EQ(database.fetchFirstValue(QStringLiteral("SELECT lastUsedDate FROM session_variable_presets")),
                  std::nullopt);
    });
}

TEST(PresetRecords, IdentifiersReadFromUpperCaseTextAndRawBytes)
{
    const auto opened = vantrel::test::openPresetDatabase();
    const QUuid first = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
    const QUuid second = QUuid::fromString(QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"));
    opened.database->write([&](Database& database) {
        database.execute(QStringLiteral("INSERT INTO bin_presets (id, name, createdDate, modifiedDate) VALUES "
                                        "('11111111-2222-4333-8444-555555555555', 'a', '2025-01-01 00:00:00.000', "
                                        "'2025-01-01 00:00:00.000'), (?, 'b', '2025-01-02 00:00:00.000', "
                                        "'2025-01-02 00:00:00.000')"),
                         {second.toRfc4122()});
        database.execute(QStringLiteral("UPDATE bin_presets SET id = upper(id) WHERE name = 'a'"));
    });
    const auto records =
        opened.database->read([](Database& database) { return fetchAllRecords<BinPresetRecord>(database); });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, first);
    EXPECT_EQ(records[1].id, second);
    EXPECT_EQ(records[0].configurationData, QByteArrayLiteral("{}"));
}

TEST(PresetRecords, RowLackingAColumnDoesNotDecode)
{
    const auto opened = vantrel::test::openPresetDatabase();
    opened.database->read([](Database& database) {
        const auto row = database.fetchOne(QStringLiteral(
            "SELECT '0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d' AS id, 'x' AS name, 'tsv' AS tsvContent, 1 AS isEnabled, "
            "'2025-01-01 00:00:00.000' AS createdDate, '2025-01-01 00:00:00.000' AS modifiedDate"));
        EXPECT_THROW(CodeReplacementRecord::fromRow(*row), kestrum::DecodingError);
        const auto extra = database.fetchOne(QStringLiteral(
            "SELECT '0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d' AS id, 'x' AS name, 'tsv' AS tsvContent, 1 AS isEnabled, "
            "2 AS sortOrder, 'more' AS extraColumn, '2025-01-01 00:00:00.000' AS createdDate, "
            "'2025-01-01 00:00:00.000' AS modifiedDate"));
        EXPECT_EQ(CodeReplacementRecord::fromRow(*extra).sortOrder, 2);
    });
}
