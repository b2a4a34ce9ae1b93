#include "persistence/stores/SavedKeywordStore.h"

#include "PersistenceLogCapture.h"
#include "PresetStoreTestSupport.h"
#include "PresetTablesFixture.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

QStringList savedKeywordStoreNames(const SavedKeywordStore& store)
{
    QStringList names;
    for (const auto& keyword : store.keywords())
        names << keyword.name;
    return names;
}

} // namespace

TEST(SavedKeywordStore, AddsEachKeywordOnceAndKeepsItsFirstSpelling)
{
    const auto opened = vantrel::test::openPresetDatabase();
    vantrel::test::PresetStoreHookCounter hook;
    SavedKeywordStore store(opened.database, hook.hook());
    store.reload();
    store.addKeywords({QStringLiteral("Beach"), QStringLiteral(" "), QStringLiteral("beach "), QStringLiteral("Img10"),
                       QStringLiteral("img2"), QStringLiteral("apple")});
    EXPECT_EQ(savedKeywordStoreNames(store), (QStringList{"apple", "Beach", "img2", "Img10"}));
    EXPECT_EQ(hook.count(), 1);

    const auto changes = vantrel::test::countPresetStoreSignal(store, &SavedKeywordStore::keywordsChanged);
    store.addKeywords({QStringLiteral("BEACH")});
    EXPECT_EQ(savedKeywordStoreNames(store), (QStringList{"apple", "Beach", "img2", "Img10"}));
    EXPECT_EQ(*changes, 0);
    EXPECT_EQ(hook.count(), 2);
}

TEST(SavedKeywordStore, RenameMovesOrMergesTheKeyword)
{
    const auto opened = vantrel::test::openPresetDatabase();
    vantrel::test::PresetStoreHookCounter hook;
    SavedKeywordStore store(opened.database, hook.hook());
    store.addKeywords({QStringLiteral("sunset"), QStringLiteral("Dawn")});
    const SavedKeywordRecord sunset = SavedKeywordRecord::fromKeyword(QStringLiteral("sunset"));
    ASSERT_EQ(hook.count(), 1);

    store.rename(sunset, QStringLiteral("  "));
    store.rename(sunset, QStringLiteral(" sunset "));
    EXPECT_EQ(hook.count(), 1);

    store.rename(sunset, QStringLiteral("Sunset"));
    EXPECT_EQ(savedKeywordStoreNames(store), (QStringList{"Dawn", "Sunset"}));
    EXPECT_EQ(hook.count(), 2);

    store.rename(SavedKeywordRecord::fromKeyword(QStringLiteral("Sunset")), QStringLiteral("DAWN"));
    EXPECT_EQ(savedKeywordStoreNames(store), (QStringList{"DAWN"}));

    store.rename(SavedKeywordRecord::fromKeyword(QStringLiteral("DAWN")), QStringLiteral("Night"));
    EXPECT_EQ(savedKeywordStoreNames(store), (QStringList{"Night"}));
    EXPECT_EQ(store.keywords().front(), SavedKeywordRecord::fromKeyword(QStringLiteral("Night")));

    store.deleteKeyword(SavedKeywordRecord::fromKeyword(QStringLiteral("unknown")));
    store.deleteKeyword(store.keywords().front());
    EXPECT_TRUE(store.keywords().empty());
    EXPECT_EQ(hook.count(), 6);
}

TEST(SavedKeywordStore, FailedLoadKeepsTheListAndLogs)
{
    const auto opened = vantrel::test::openPresetDatabase();
    SavedKeywordStore store(opened.database, {});
    store.addKeywords({QStringLiteral("kept")});
    vantrel::test::hidePresetTable(*opened.database, QStringLiteral("saved_keywords"));
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.SavedKeywords");
    store.reload();
    ASSERT_EQ(log.texts().size(), 1);
    EXPECT_TRUE(log.texts().front().startsWith(QStringLiteral("Failed to load saved keywords: ")));
    EXPECT_EQ(savedKeywordStoreNames(store), (QStringList{"kept"}));
    EXPECT_THROW(store.addKeywords({QStringLiteral("more")}), DatabaseError);
}
