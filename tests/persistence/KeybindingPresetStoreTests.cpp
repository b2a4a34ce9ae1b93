#include "persistence/stores/KeybindingPresetStore.h"

#include "PersistenceLogCapture.h"
#include "PresetStoreTestSupport.h"
#include "PresetTablesFixture.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

KeybindingPresetRecord keybindingStorePreset(const QString& name, const QDateTime& created)
{
    return {QUuid::createUuid(),
            name,
            QByteArrayLiteral("not json"),
            QStringLiteral("alwaysSet"),
            QStringLiteral("alwaysSet"),
            QStringLiteral("toggleOnOff"),
            QStringLiteral("toggleOnOff"),
            QStringLiteral("toggleOnOff"),
            0,
            created,
            created};
}

QStringList keybindingStoreNames(const KeybindingPresetStore& store)
{
    QStringList names;
    for (const auto& preset : store.presets())
        names << preset.name;
    return names;
}

} // namespace

TEST(KeybindingPresetStore, ListsOldestFirstAndAnnouncesEveryLoad)
{
    const auto opened = vantrel::test::openPresetDatabase();
    vantrel::test::PresetStoreHookCounter hook;
    KeybindingPresetStore store(opened.database, hook.hook());
    const auto changes = vantrel::test::countPresetStoreSignal(store, &KeybindingPresetStore::presetsChanged);
    store.reload();
    EXPECT_EQ(*changes, 1);

    store.insertPreset(keybindingStorePreset(QStringLiteral("Zulu"), utc(2024, 1, 1)));
    store.insertPreset(keybindingStorePreset(QStringLiteral("Alpha"), utc(2025, 1, 1)));
    EXPECT_EQ(keybindingStoreNames(store), (QStringList{"Zulu", "Alpha"}));
    EXPECT_EQ(hook.count(), 2);

    *changes = 0;
    store.reload();
    EXPECT_EQ(*changes, 1);

    KeybindingPresetRecord renamed = store.presets().front();
    renamed.name = QStringLiteral("Yankee");
    store.updatePreset(renamed);
    EXPECT_EQ(keybindingStoreNames(store), (QStringList{"Yankee", "Alpha"}));
    EXPECT_EQ(hook.count(), 3);

    store.deletePreset(QUuid::createUuid());
    EXPECT_EQ(hook.count(), 4);
    EXPECT_EQ(store.presets().size(), 2u);
    store.deletePreset(renamed.id);
    EXPECT_EQ(keybindingStoreNames(store), (QStringList{"Alpha"}));
}

TEST(KeybindingPresetStore, FailedWritesChangeNothingAndFailedLoadsEmptyTheList)
{
    const auto opened = vantrel::test::openPresetDatabase();
    vantrel::test::PresetStoreHookCounter hook;
    KeybindingPresetStore store(opened.database, hook.hook());
    store.reload();
    const KeybindingPresetRecord preset = keybindingStorePreset(QStringLiteral("Main"), utc(2024, 1, 1));
    store.insertPreset(preset);
    const auto changes = vantrel::test::countPresetStoreSignal(store, &KeybindingPresetStore::presetsChanged);

    EXPECT_THROW(store.insertPreset(preset), DatabaseError);
    EXPECT_THROW(store.updatePreset(keybindingStorePreset(QStringLiteral("Ghost"), utc(2024, 2, 2))),
                 RecordNotFoundError);
    EXPECT_EQ(hook.count(), 1);
    EXPECT_EQ(*changes, 0);
    EXPECT_EQ(keybindingStoreNames(store), (QStringList{"Main"}));

    vantrel::test::hidePresetTable(*opened.database, QStringLiteral("keybinding_presets"));
    {
        vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.KeybindingPresetStore");
        store.reload();
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_EQ(log.lines().front().type, QtCriticalMsg);
        EXPECT_TRUE(log.texts().front().startsWith(QStringLiteral("Failed to load keybinding presets: ")));
    }
    EXPECT_TRUE(store.presets().empty());
    EXPECT_EQ(*changes, 1);
    vantrel::test::restorePresetTable(*opened.database, QStringLiteral("keybinding_presets"));
    store.reload();
    EXPECT_EQ(keybindingStoreNames(store), (QStringList{"Main"}));
}
