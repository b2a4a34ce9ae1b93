#include "persistence/stores/BinPresetStore.h"

#include "PersistenceLogCapture.h"
#include "PresetStoreTestSupport.h"
#include "PresetTablesFixture.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

BinPresetRecord binStorePreset(const QString& name, const QDateTime& created, bool active)
{
    return {QUuid::createUuid(), name, QByteArrayLiteral("not json"), active, created, created};
}

// "name*" for the active preset, in list order.
QStringList binStoreState(const BinPresetStore& store)
{
    QStringList names;
    for (const auto& preset : store.presets())
        names << preset.name + (preset.isActive ? QStringLiteral("*") : QString());
    return names;
}

} // namespace

TEST(BinPresetStore, AddingKeepsOnePresetActive)
{
    const auto opened = vantrel::test::openPresetDatabase();
    BinPresetStore store(opened.database);
    store.reload();
    store.addPreset(binStorePreset(QStringLiteral("First"), utc(2025, 1, 1), false));
    EXPECT_EQ(binStoreState(store), (QStringList{"First*"}));
    store.addPreset(binStorePreset(QStringLiteral("Second"), utc(2025, 1, 2), false));
    EXPECT_EQ(binStoreState(store), (QStringList{"First*", "Second"}));
    const BinPresetRecord third = binStorePreset(QStringLiteral("Third"), utc(2025, 1, 3), true);
    store.addPreset(third);
    EXPECT_EQ(binStoreState(store), (QStringList{"First", "Second", "Third*"}));
    EXPECT_EQ(store.activePreset()->id, third.id);

    // A failing insert rolls back the flags it cleared.
    BinPresetRecord duplicate = third;
    duplicate.isActive = true;
    EXPECT_THROW(store.addPreset(duplicate), DatabaseError);
    store.reload();
    EXPECT_EQ(binStoreState(store), (QStringList{"First", "Second", "Third*"}));
}

TEST(BinPresetStore, UpdatingAndActivatingMoveTheFlag)
{
    const auto opened = vantrel::test::openPresetDatabase();
    BinPresetStore store(opened.database);
    store.addPreset(binStorePreset(QStringLiteral("A"), utc(2025, 1, 1), true));
    store.addPreset(binStorePreset(QStringLiteral("B"), utc(2025, 1, 2), false));
    BinPresetRecord b = store.presets()[1];

    b.isActive = true;
    store.updatePreset(b);
    EXPECT_EQ(binStoreState(store), (QStringList{"A", "B*"}));

    BinPresetRecord ghost = binStorePreset(QStringLiteral("Ghost"), utc(2025, 1, 3), true);
    EXPECT_THROW(store.updatePreset(ghost), RecordNotFoundError);
    store.reload();
    EXPECT_EQ(binStoreState(store), (QStringList{"A", "B*"}));

    store.activatePreset(store.presets()[0].id);
    EXPECT_EQ(binStoreState(store), (QStringList{"A*", "B"}));

    BinPresetRecord a = store.presets()[0];
    a.isActive = false;
    store.updatePreset(a);
    EXPECT_EQ(binStoreState(store), (QStringList{"A", "B"}));

    store.activatePreset(b.id);
    store.activatePreset(QUuid::createUuid());
    EXPECT_EQ(binStoreState(store), (QStringList{"A", "B"}));
    EXPECT_EQ(store.activePreset(), std::nullopt);
    EXPECT_EQ(store.presetWithID(b.id)->name, QStringLiteral("B"));
}

TEST(BinPresetStore, DeletingTheActivePresetActivatesTheOldestRemaining)
{
    const auto opened = vantrel::test::openPresetDatabase();
    BinPresetStore store(opened.database);
    store.addPreset(binStorePreset(QStringLiteral("Newest"), utc(2025, 3, 1), true));
    store.addPreset(binStorePreset(QStringLiteral("Old b"), utc(2025, 1, 1), false));
    store.addPreset(binStorePreset(QStringLiteral("Old a"), utc(2025, 1, 1), false));
    EXPECT_EQ(binStoreState(store), (QStringList{"Old a", "Old b", "Newest*"}));

    store.deletePreset(store.presets()[1].id);
    EXPECT_EQ(binStoreState(store), (QStringList{"Old a", "Newest*"}));
    store.deletePreset(store.presets()[1].id);
    EXPECT_EQ(binStoreState(store), (QStringList{"Old a*"}));
    store.deletePreset(QUuid::createUuid());
    EXPECT_EQ(binStoreState(store), (QStringList{"Old a*"}));
    store.deletePreset(store.presets()[0].id);
    EXPECT_TRUE(store.presets().empty());
}

TEST(BinPresetStore, LookupsAnswerFromTheLastSuccessfulLoad)
{
    const auto opened = vantrel::test::openPresetDatabase();
    BinPresetStore store(opened.database);
    const auto changes = vantrel::test::countPresetStoreSignal(store, &BinPresetStore::presetsChanged);
    const BinPresetRecord only = binStorePreset(QStringLiteral("Only"), utc(2025, 1, 1), false);
    store.addPreset(only);
    EXPECT_EQ(*changes, 1);
    store.reload();
    EXPECT_EQ(*changes, 1);

    vantrel::test::hidePresetTable(*opened.database, QStringLiteral("bin_presets"));
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.BinPresetStore");
    store.reload();
    ASSERT_EQ(log.texts().size(), 1);
    EXPECT_TRUE(log.texts().front().startsWith(QStringLiteral("Failed to load bin presets: ")));
    EXPECT_EQ(store.activePreset()->id, only.id);
    EXPECT_EQ(store.presetWithID(only.id)->name, QStringLiteral("Only"));
}
