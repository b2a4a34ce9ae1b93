#include "persistence/base/RecordAccess.h"
#include "persistence/records/SavedKeywordRecord.h"

#include "PresetTablesFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace vantrel::persistence;

TEST(SavedKeywordRecord, IdentifierIsDerivedFromTheFoldedKeyword)
{
    struct Case {
        const char* label;
        QString keyword;
        QString name;
        const char* id;
    };
    const QString precomposed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    const Case cases[] = {
        {"spaces around", QStringLiteral(" ABC "), QStringLiteral("ABC"), "ba7816bf-8f01-cfea-4141-40de5dae2223"},
        {"lower case", QStringLiteral("abc"), QStringLiteral("abc"), "ba7816bf-8f01-cfea-4141-40de5dae2223"},
        {"line breaks and other spaces", QStringLiteral("\u2028\t\u0085abc\u3000\r\n\u2029"), QStringLiteral("abc"),
         "ba7816bf-8f01-cfea-4141-40de5dae2223"},
        {"empty", QString(), QString(), "e3b0c442-98fc-1c14-9afb-f4c8996fb924"},
        {"blank", QStringLiteral(" \n\t"), QString(), "e3b0c442-98fc-1c14-9afb-f4c8996fb924"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SavedKeywordRecord record = SavedKeywordRecord::fromKeyword(c.keyword);
        EXPECT_EQ(record.name, c.name);
        EXPECT_EQ(record.id.toString(QUuid::WithoutBraces), QLatin1String(c.id));
    }

    const auto composedRecord = SavedKeywordRecord::fromKeyword(precomposed);
    const auto decomposedRecord = SavedKeywordRecord::fromKeyword(decomposed);
    EXPECT_EQ(composedRecord.id, decomposedRecord.id);
    EXPECT_EQ(composedRecord.id, SavedKeywordRecord::fromKeyword(QStringLiteral("CAF\u00c9")).id);
    EXPECT_EQ(decomposedRecord.name, decomposed);
    EXPECT_FALSE(composedRecord == decomposedRecord);

    EXPECT_NE(SavedKeywordRecord::fromKeyword(QStringLiteral("red car")).id,
              SavedKeywordRecord::fromKeyword(QStringLiteral("red  car")).id);
}

TEST(SavedKeywordRecord, RowAndJSONKeepTheStoredIdentifier)
{
    const SavedKeywordRecord record = SavedKeywordRecord::fromKeyword(QStringLiteral("ABC"));
    const nlohmann::json json = record;
    EXPECT_EQ(json, (nlohmann::json{{"id", "BA7816BF-8F01-CFEA-4141-40DE5DAE2223"}, {"name", "ABC"}}));
    EXPECT_EQ(json.get<SavedKeywordRecord>(), record);
    EXPECT_THROW((nlohmann::json{{"name", "ABC"}}.get<SavedKeywordRecord>()), kestrum::DecodingError);

    // A stored id that does not match its name is read as stored.
    const SavedKeywordRecord mismatched{QUuid::fromString(QStringLiteral("01234567-89ab-4def-8123-456789abcdef")),
                                        QStringLiteral("ABC")};
    const auto opened = vantrel::test::openPresetDatabase();
    opened.database->write([&](Database& database) {
        insertRecord(database, record);
        insertRecord(database, mismatched);
    });
    opened.database->read([&](Database& database) {
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT name FROM saved_keywords WHERE id = ?"),
                                     {QStringLiteral("ba7816bf-8f01-cfea-4141-40de5dae2223")}),
                  QStringLiteral("ABC"));
        EXPECT_EQ(fetchRecord<SavedKeywordRecord>(database, mismatched.id), mismatched);
    });
}
