// The saved keyword store on a real database file: ids derived from the
// keyword, merges on rename, Finder order and the hook after every write.
#include "persistence/stores/SavedKeywordStore.h"

#include "PresetStoreTestSupport.h"
#include "StoreFileDatabase.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

using namespace vantrel::persistence;

namespace {

QStringList savedKeywordFileNames(const SavedKeywordStore& store)
{
    QStringList names;
    for (const auto& keyword : store.keywords())
        names << keyword.name;
    return names;
}

// The first 16 bytes of the SHA-256 of the keyword's lower-case NFC UTF-8.
QUuid expectedSavedKeywordID(const char* folded)
{
    const QByteArray digest = QCryptographicHash::hash(QByteArray(folded), QCryptographicHash::Sha256);
    return QUuid::fromRfc4122(QByteArrayView(digest).first(16));
}

struct SavedKeywordFixture {
    vantrel::test::StoreFileDatabase file;
    vantrel::test::PresetStoreHookCounter hook;
    SavedKeywordStore store{file.connection(), hook.hook()};
};

} // namespace

TEST(SavedKeywordStoreFile, OneKeywordPerFoldedTextWithTheFirstSpelling)
{
    SavedKeywordFixture fixture;
    fixture.store.addKeywords({QStringLiteral("Dog"), QStringLiteral("dog"), QStringLiteral(" DOG \n"),
                               QStringLiteral("Cafe\u0301"), QStringLiteral("CAF\u00c9")});
    ASSERT_EQ(fixture.store.keywords().size(), 2u);
    EXPECT_EQ(fixture.store.keywords()[0],
              (SavedKeywordRecord{expectedSavedKeywordID("caf\xc3\xa9"), QStringLiteral("Cafe\u0301")}));
    EXPECT_EQ(fixture.store.keywords()[1], (SavedKeywordRecord{expectedSavedKeywordID("dog"), QStringLiteral("Dog")}));
    const auto stored = fixture.file.fetchAll(QStringLiteral("SELECT id, name FROM saved_keywords ORDER BY name"));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].text(QStringLiteral("id")), DatabaseValue::uuidText(expectedSavedKeywordID("dog")));
}

TEST(SavedKeywordStoreFile, EveryAddReloadsAndCallsTheHookEvenWhenNothingIsNew)
{
    SavedKeywordFixture fixture;
    fixture.store.addKeywords({QStringLiteral("Dog")});
    // Another device's change arrived meanwhile: the reload shows it.
    fixture.file.execute(QStringLiteral("INSERT INTO saved_keywords (id, name) VALUES (?, 'Elsewhere')"),
                         {SavedKeywordRecord::fromKeyword(QStringLiteral("Elsewhere")).id});
    fixture.store.addKeywords({QStringLiteral("DOG")});
    EXPECT_EQ(savedKeywordFileNames(fixture.store), (QStringList{"Dog", "Elsewhere"}));
    fixture.store.addKeywords({});
    fixture.store.addKeywords({QStringLiteral("  "), QStringLiteral("\n")});
    EXPECT_EQ(fixture.hook.count(), 4);
    EXPECT_EQ(fixture.file.fetchAll(QStringLiteral("SELECT * FROM saved_keywords")).size(), 2u);
}

TEST(SavedKeywordStoreFile, RenamesKeepOrMergeIds)
{
    SavedKeywordFixture fixture;
    fixture.store.addKeywords({QStringLiteral("Dog"), QStringLiteral("Cat")});
    const auto dog = SavedKeywordRecord::fromKeyword(QStringLiteral("Dog"));
    const auto cat = SavedKeywordRecord::fromKeyword(QStringLiteral("Cat"));

    fixture.store.rename(dog, QStringLiteral("dog"));
    EXPECT_EQ(fixture.store.keywords()[1], (SavedKeywordRecord{dog.id, QStringLiteral("dog")}));

    fixture.store.rename(cat, QStringLiteral("DOG"));
    EXPECT_EQ(fixture.store.keywords(), (std::vector<SavedKeywordRecord>{{dog.id, QStringLiteral("DOG")}}));
    EXPECT_EQ(fixture.hook.count(), 3);

    const auto current = fixture.store.keywords().front();
    fixture.store.rename(current, QStringLiteral(" \t"));
    fixture.store.rename(current, QStringLiteral("DOG"));
    EXPECT_EQ(fixture.hook.count(), 3) << "a blank or unchanged name writes nothing";

    fixture.store.deleteKeyword(current);
    fixture.store.deleteKeyword(current);
    EXPECT_TRUE(fixture.store.keywords().empty());
    EXPECT_EQ(fixture.hook.count(), 5) << "deleting what is gone already still succeeds";
}

TEST(SavedKeywordStoreFile, ListsInFinderOrder)
{
    SavedKeywordFixture fixture;
    fixture.store.addKeywords(
        {QStringLiteral("Image 10"), QStringLiteral("Banana"), QStringLiteral("Image 2"), QStringLiteral("apple")});
    EXPECT_EQ(savedKeywordFileNames(fixture.store), (QStringList{"apple", "Banana", "Image 2", "Image 10"}));
}

TEST(SavedKeywordStoreFile, AFailedWriteThrowsWithoutReloadOrHook)
{
    SavedKeywordFixture fixture;
    fixture.store.addKeywords({QStringLiteral("Kept")});
    const auto changes = vantrel::test::countPresetStoreSignal(fixture.store, &SavedKeywordStore::keywordsChanged);
    fixture.file.execute(QStringLiteral("CREATE TRIGGER refuse_keywords BEFORE INSERT ON saved_keywords BEGIN "
                                        "SELECT RAISE(ABORT, 'refused'); END"));
    fixture.file.execute(QStringLiteral("UPDATE saved_keywords SET name = 'KEPT'"));
    EXPECT_ANY_THROW(fixture.store.addKeywords({QStringLiteral("New")}));
    EXPECT_ANY_THROW(fixture.store.rename(fixture.store.keywords().front(), QStringLiteral("Other")));
    EXPECT_EQ(savedKeywordFileNames(fixture.store), (QStringList{"Kept"}));
    EXPECT_EQ(fixture.file.fetchAll(QStringLiteral("SELECT * FROM saved_keywords")).size(), 1u)
        << "the rename's delete was rolled back";
    EXPECT_EQ(fixture.hook.count(), 1);
    EXPECT_EQ(*changes, 0);
}
