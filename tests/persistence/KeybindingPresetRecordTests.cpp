#include "persistence/base/RecordAccess.h"
#include "persistence/records/KeybindingPresetRecord.h"

#include "PresetTablesFixture.h"
#include "tests/support/UTCDateTime.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

KeybindingPresetRecord keybindingRecordSample()
{
    return {QUuid::fromString(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f")),
            QStringLiteral("Sports"),
            QByteArrayLiteral(R"({"schemaVersion":1,"bindings":{}})"),
            QStringLiteral("toggleOnOff"),
            QStringLiteral("alwaysSet"),
            QStringLiteral("alwaysSet"),
            QStringLiteral("toggleOnOff"),
            QStringLiteral("somethingElse"),
            9,
            utc(2025, 3, 4, 5, 6, 7, 890),
            utc(2025, 3, 5, 1, 2, 3, 4)};
}

} // namespace

TEST(KeybindingPresetRecord, RowRoundTripKeepsEveryColumnAndUnknownToggleTexts)
{
    const auto opened = vantrel::test::openPresetDatabase();
    const KeybindingPresetRecord record = keybindingRecordSample();
    opened.database->write([&](Database& database) { insertRecord(database, record); });
    opened.database->read([&](Database& database) {
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT id FROM keybinding_presets")),
                  QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f"));
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT createdDate FROM keybinding_presets")),
                  QStringLiteral("2025-03-04 05:06:07.890"));
        const auto read = fetchRecord<KeybindingPresetRecord>(database, record.id);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->columnValues(), record.columnValues());
        EXPECT_EQ(read->rejectToggleModeRaw, QStringLiteral("somethingElse"));
    });
}

TEST(KeybindingPresetRecord, LaterToggleModesDefaultToToggleOnOffButEarlierOnesAreRequired)
{
    nlohmann::json full = keybindingRecordSample();
    EXPECT_EQ(full["id"], "6F1C2D3E-4A5B-4C6D-8E7F-0A1B2C3D4E5F");
    EXPECT_EQ(full["bindingsData"], QByteArrayLiteral(R"({"schemaVersion":1,"bindings":{}})").toBase64().toStdString());

    nlohmann::json withoutLater = full;
    withoutLater.erase("flagToggleModeRaw");
    withoutLater.erase("favoriteToggleModeRaw");
    withoutLater["rejectToggleModeRaw"] = nullptr;
    const auto decoded = withoutLater.get<KeybindingPresetRecord>();
    EXPECT_EQ(decoded.flagToggleModeRaw, QStringLiteral("toggleOnOff"));
    EXPECT_EQ(decoded.favoriteToggleModeRaw, QStringLiteral("toggleOnOff"));
    EXPECT_EQ(decoded.rejectToggleModeRaw, QStringLiteral("toggleOnOff"));
    EXPECT_EQ(decoded.createdDate, utc(2025, 3, 4, 5, 6, 7, 890));

    for (const char* required : {"ratingToggleModeRaw", "colorLabelToggleModeRaw", "tabSwitchModifiers", "id"}) {
        SCOPED_TRACE(required);
        nlohmann::json missing = full;
        missing.erase(required);
        EXPECT_ANY_THROW(missing.get<KeybindingPresetRecord>());
    }
    const auto roundTrip = full.get<KeybindingPresetRecord>();
    EXPECT_EQ(roundTrip.columnValues(), keybindingRecordSample().columnValues());
}

TEST(KeybindingPresetRecord, RowWithoutTheLaterColumnsReadsThemAsToggleOnOff)
{
    const auto opened = vantrel::test::openPresetDatabase();
    opened.database->read([&](Database& database) {
        const auto row = database.fetchOne(QStringLiteral(
            "SELECT 'ABCDEF00-0000-4000-8000-000000000001' AS id, 'Old' AS name, x'5B5D' AS bindingsData, "
            "'alwaysSet' AS ratingToggleModeRaw, 'alwaysSet' AS colorLabelToggleModeRaw, 4 AS tabSwitchModifiers, "
            "'2024-01-01 00:00:00.000' AS createdDate, '2024-01-01 00:00:00.000' AS modifiedDate"));
        ASSERT_TRUE(row);
        const auto record = KeybindingPresetRecord::fromRow(*row);
        EXPECT_EQ(record.id, QUuid::fromString(QStringLiteral("abcdef00-0000-4000-8000-000000000001")));
        EXPECT_EQ(record.flagToggleModeRaw, QStringLiteral("toggleOnOff"));
        EXPECT_EQ(record.favoriteToggleModeRaw, QStringLiteral("toggleOnOff"));
        EXPECT_EQ(record.rejectToggleModeRaw, QStringLiteral("toggleOnOff"));

        const auto withoutRating = database.fetchOne(QStringLiteral(
            "SELECT 'abcdef00-0000-4000-8000-000000000001' AS id, 'Old' AS name, x'5B5D' AS bindingsData, "
            "'alwaysSet' AS colorLabelToggleModeRaw, 4 AS tabSwitchModifiers, "
            "'2024-01-01 00:00:00.000' AS createdDate, '2024-01-01 00:00:00.000' AS modifiedDate"));
        EXPECT_THROW(KeybindingPresetRecord::fromRow(*withoutRating), kestrum::DecodingError);
    });
}
