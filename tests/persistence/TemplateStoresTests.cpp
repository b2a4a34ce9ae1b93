#include "persistence/base/RecordAccess.h"
#include "persistence/stores/TemplatePresetStore.h"
#include "persistence/stores/TemplatesStore.h"

#include "PersistenceLogCapture.h"
#include "PresetStoreTestSupport.h"
#include "PresetTablesFixture.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

TEST(TemplatesStore, ListsByNameAndAnnouncesOnlyChanges)
{
    const auto opened = vantrel::test::openPresetDatabase();
    const auto iptcTemplate = [](const char* name) {
        return IPTCTemplateRecord{QUuid::createUuid(),     QString::fromUtf8(name), std::nullopt,
                                  QByteArrayLiteral("[]"), QByteArrayLiteral("{}"), utc(2025, 1, 1),
                                  utc(2025, 1, 1)};
    };
    opened.database->write([&](Database& database) {
        for (const char* name : {"b", "B", "a"})
            insertRecord(database, iptcTemplate(name));
    });
    TemplatesStore store(opened.database, {});
    const auto changes = vantrel::test::countPresetStoreSignal(store, &TemplatesStore::templatesChanged);
    store.reload();
    // Letter case is ignored: "a" first, the two b's after it.
    ASSERT_EQ(store.templates().size(), 3u);
    EXPECT_EQ(store.templates()[0].name, QStringLiteral("a"));
    EXPECT_EQ(store.templates()[1].name.toLower(), QStringLiteral("b"));
    EXPECT_EQ(store.templates()[2].name.toLower(), QStringLiteral("b"));
    store.reload();
    EXPECT_EQ(*changes, 1);

    vantrel::test::hidePresetTable(*opened.database, QStringLiteral("iptc_templates"));
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.TemplatesStore");
    store.reload();
    ASSERT_EQ(log.texts().size(), 1);
    EXPECT_TRUE(log.texts().front().startsWith(QStringLiteral("Failed to load IPTC templates: ")));
    EXPECT_EQ(store.templates().size(), 3u);
}

TEST(TemplatePresetStore, ListsByNameAndAnnouncesOnlyChanges)
{
    const auto opened = vantrel::test::openPresetDatabase();
    opened.database->write([&](Database& database) {
        for (const char* name : {"Year", "Month"})
            insertRecord(database,
                         TemplatePresetRecord{QUuid::createUuid(), QString::fromLatin1(name), QStringLiteral("folder"),
                                              QStringLiteral("{Year}"), utc(2025, 1, 1), utc(2025, 1, 1)});
    });
    TemplatePresetStore store(opened.database, {});
    const auto changes = vantrel::test::countPresetStoreSignal(store, &TemplatePresetStore::recordsChanged);
    store.reload();
    store.reload();
    EXPECT_EQ(*changes, 1);
    ASSERT_EQ(store.records().size(), 2u);
    EXPECT_EQ(store.records()[0].name, QStringLiteral("Month"));
}

TEST(TemplatePresetStore, SeedsTheBuiltInsOfKindsWithoutPresets)
{
    const auto opened = vantrel::test::openPresetDatabase();
    const TemplatePresetRecord own{QUuid::createUuid(),      QStringLiteral("Mine"), QStringLiteral("folder"),
                                   QStringLiteral("{Year}"), utc(2025, 1, 1),        utc(2025, 1, 1)};
    opened.database->write([&](Database& database) {
        database.execute(QStringLiteral("DELETE FROM template_patterns"));
        insertRecord(database, own);
    });
    TemplatePresetStore store(opened.database, {});
    store.seedBuiltInPresets();
    store.reload();
    const auto& builtIns = TemplatePreset::builtInDefinitions();
    std::size_t filenameBuiltIns = 0;
    for (const auto& preset : builtIns)
        filenameBuiltIns += preset.kind == TemplatePresetKind::filename ? 1 : 0;
    ASSERT_EQ(store.records().size(), 1 + filenameBuiltIns);
    for (const auto& record : store.records()) {
        if (record.id == own.id)
            continue;
        EXPECT_EQ(record.kind(), TemplatePresetKind::filename);
        EXPECT_EQ(record.createdDate, record.modifiedDate);
    }

    // Seeding again adds nothing; with both kinds gone it adds all ten.
    store.seedBuiltInPresets();
    store.reload();
    EXPECT_EQ(store.records().size(), 1 + filenameBuiltIns);
    opened.database->write(
        [](Database& database) { database.execute(QStringLiteral("DELETE FROM template_patterns")); });
    store.seedBuiltInPresets();
    store.reload();
    EXPECT_EQ(store.records().size(), builtIns.size());
    EXPECT_EQ(store.records().size(), 10u);

    vantrel::test::hidePresetTable(*opened.database, QStringLiteral("template_patterns"));
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.TemplatePresetStore");
    store.seedBuiltInPresets();
    ASSERT_EQ(log.texts().size(), 1);
    EXPECT_TRUE(log.texts().front().startsWith(QStringLiteral("Failed to seed template presets: ")));
}
