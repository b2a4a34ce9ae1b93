#include "persistence/base/RecordAccess.h"
#include "persistence/records/TemplatePresetRecord.h"

#include "PresetTablesFixture.h"
#include "tests/support/UTCDateTime.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

TemplatePresetRecord templatePresetSample(QString kindRaw)
{
    return {QUuid::fromString(QStringLiteral("fedcba98-7654-4321-8fed-cba987654321")),
            QStringLiteral("By date"),
            std::move(kindRaw),
            QStringLiteral("{Year}/{Month}"),
            utc(2024, 12, 31, 23, 59, 59, 999),
            utc(2025, 1, 1)};
}

} // namespace

TEST(TemplatePresetRecord, KindIsFolderOnlyForTheExactText)
{
    const struct {
        const char* raw;
        TemplatePresetKind kind;
    } cases[] = {{"folder", TemplatePresetKind::folder},
                 {"filename", TemplatePresetKind::filename},
                 {"", TemplatePresetKind::filename},
                 {"Folder", TemplatePresetKind::filename},
                 {"folders", TemplatePresetKind::filename}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(templatePresetSample(QString::fromLatin1(c.raw)).kind(), c.kind);
    }

    const TemplatePresetRecord capital = templatePresetSample(QStringLiteral("Folder"));
    TemplatePresetRecord set = capital;
    set.setKind(TemplatePresetKind::folder);
    EXPECT_EQ(set.kindRaw, QStringLiteral("folder"));
    EXPECT_FALSE(set == capital);
    set.setKind(TemplatePresetKind::filename);
    EXPECT_EQ(set.kindRaw, QStringLiteral("filename"));
}

TEST(TemplatePresetRecord, RowAndJSONRoundTripsKeepEveryText)
{
    TemplatePresetRecord record = templatePresetSample(QStringLiteral("rename"));
    record.template_.clear();
    const auto opened = vantrel::test::openPresetDatabase();
    opened.database->write([&](Database& database) { insertRecord(database, record); });
    opened.database->read([&](Database& database) {
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT id || '|' || template || '|' || kindRaw FROM "
                                                    "template_patterns")),
                  QStringLiteral("fedcba98-7654-4321-8fed-cba987654321||rename"));
        EXPECT_EQ(fetchRecord<TemplatePresetRecord>(database, record.id), record);
    });

    const nlohmann::json json = record;
    EXPECT_EQ(json.size(), 6u);
    EXPECT_EQ(json.at("id"), "FEDCBA98-7654-4321-8FED-CBA987654321");
    EXPECT_EQ(json.at("template"), "");
    EXPECT_EQ(json.get<TemplatePresetRecord>(), record);
    for (const char* key : {"id", "name", "kindRaw", "template", "createdDate", "modifiedDate"}) {
        SCOPED_TRACE(key);
        nlohmann::json missing = json;
        missing.erase(key);
        EXPECT_THROW(missing.get<TemplatePresetRecord>(), kestrum::DecodingError);
    }
    nlohmann::json badID = json;
    badID["id"] = "not-a-uuid";
    EXPECT_THROW(badID.get<TemplatePresetRecord>(), kestrum::DecodingError);
}

TEST(TemplatePresetRecord, TextsCompareByCanonicalEquivalence)
{
    TemplatePresetRecord composed = templatePresetSample(QStringLiteral("folder"));
    composed.name = QStringLiteral("Caf\u00e9");
    TemplatePresetRecord decomposed = composed;
    decomposed.name = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(composed, decomposed);
    decomposed.modifiedDate = decomposed.modifiedDate.addMSecs(1);
    EXPECT_FALSE(composed == decomposed);
}
