#include "app/keybindings/KeybindingSettings.h"
#include "app/rename/CodeReplacementStore.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/base/Database.h"
#include "persistence/base/DatabaseConnection.h"
#include "persistence/base/DatabaseError.h"
#include "persistence/stores/BinPresetStore.h"
#include "persistence/stores/SavedKeywordStore.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/RecordingSyncBackend.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace vantrel;
using vantrel::test::AppStateFixture;

namespace {

// Opens the state's database and waits until the opening has finished.
void bootstrapAndWait(AppState& state)
{
    state.bootstrapPersistenceStore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isBootstrappingPersistenceStore(); }, 10000));
}

class FailingOpenError : public kestrum::Error {
public:
    QString message() const override { return QStringLiteral("The disk is full."); }
};

} // namespace

TEST(PersistenceBootstrap, OpensOnceAndWiresTheStore)
{
    AppStateFixture fixture;
    std::atomic<int> opens{0};
    fixture.dependencies.openDatabase = [&] {
        ++opens;
        return persistence::VantrelDatabase::openInMemory();
    };
    auto sync = std::make_shared<test::RecordingSyncBackend>();
    fixture.dependencies.syncBackend = sync;
    AppState& state = fixture.state();
    QSignalSpy stores(&state, &AppState::persistenceStoreChanged);
    QSignalSpy errors(&state, &AppState::persistenceErrorMessageChanged);

    // Two windows shown at once: the second call returns at once.
    state.bootstrapPersistenceStore();
    state.bootstrapPersistenceStore();
    bootstrapAndWait(state);
    state.bootstrapPersistenceStore();
    EXPECT_FALSE(state.isBootstrappingPersistenceStore());
    EXPECT_EQ(opens.load(), 1);
    EXPECT_EQ(stores.count(), 1);
    EXPECT_EQ(errors.count(), 0);
    ASSERT_TRUE(state.persistenceStore());
    EXPECT_EQ(state.metadataOverlayStore(), state.persistenceStore()->metadataOverlays);
    ASSERT_NE(state.reverseGeocodingService(), nullptr);
    EXPECT_TRUE(state.sourceSidebarState().hasStores());
    EXPECT_EQ(state.sourceSidebarState().bookmarkStore(), state.persistenceStore()->bookmarks);
    EXPECT_EQ(state.codeReplacementStore().persistence(), state.persistenceStore()->codeReplacements);
    // The Photos-library metadata sync is on when its preference is absent.
    EXPECT_EQ(sync->photos->enabled, true);
    EXPECT_EQ(sync->presets->starts, 1);
}

TEST(PersistenceBootstrap, PhotosMetadataSyncFollowsItsPreference)
{
    AppStateFixture fixture;
    auto sync = std::make_shared<test::RecordingSyncBackend>();
    fixture.dependencies.syncBackend = sync;
    fixture.preferences->setValue(persistence::VantrelStore::applePhotosMetadataEnabledKey, false);
    AppState& state = fixture.state();
    bootstrapAndWait(state);
    EXPECT_EQ(sync->photos->enabled, false);
    // Changes from other devices refresh the Photos-library tabs.
    sync->photos->deliverRemoteChange({QStringLiteral("asset-1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.sourceSessions->photosRefreshes.size() == 1; }, 2000));
    EXPECT_EQ(fixture.sourceSessions->photosRefreshes.front().rawRefs, QSet<QString>{QStringLiteral("asset-1")});
}

TEST(PersistenceBootstrap, AFailedOpeningIsReportedAndTheNextCallTriesAgain)
{
    AppStateFixture fixture;
    std::atomic<int> opens{0};
    fixture.dependencies.openDatabase = [&]() -> persistence::VantrelDatabase {
        if (++opens == 1)
            throw FailingOpenError();
        return persistence::VantrelDatabase::openInMemory();
    };
    AppState& state = fixture.state();
    QSignalSpy errors(&state, &AppState::persistenceErrorMessageChanged);
    bootstrapAndWait(state);
    EXPECT_FALSE(state.persistenceStore());
    EXPECT_EQ(state.persistenceErrorMessage(), "The disk is full.");
    EXPECT_FALSE(state.sourceSidebarState().hasStores());

    bootstrapAndWait(state);
    EXPECT_TRUE(state.persistenceStore());
    EXPECT_FALSE(state.persistenceErrorMessage());
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(opens.load(), 2);
}

TEST(PersistenceBootstrap, WhatTheOpeningFoundIsShownWhereAFailedOpeningWouldBe)
{
    test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    persistence::VantrelDatabase::open(path, false).database->write([](persistence::Database& database) {
        database.execute(QStringLiteral("INSERT INTO %1 VALUES ('v54 from a later release')")
                             .arg(persistence::DatabaseMigrator::appliedMigrationsTable));
    });
    AppStateFixture fixture;
    fixture.dependencies.openDatabase = [path] { return persistence::VantrelDatabase::open(path, false); };
    AppState& state = fixture.state();
    QSignalSpy errors(&state, &AppState::persistenceErrorMessageChanged);
    bootstrapAndWait(state);
    // The store works all the same.
    ASSERT_TRUE(state.persistenceStore());
    EXPECT_TRUE(state.sourceSidebarState().hasStores());
    ASSERT_TRUE(state.persistenceErrorMessage());
    EXPECT_TRUE(state.persistenceErrorMessage()->contains(QStringLiteral("written by a newer release")))
        << state.persistenceErrorMessage()->toStdString();
    EXPECT_EQ(errors.count(), 1);
}

TEST(PersistenceBootstrap, MigratesTheIPTCEditorFieldsOnlyWhenTheNewKeyIsAbsent)
{
    const QVariantList legacy{QStringLiteral("headline"), QStringLiteral("caption")};
    const QVariantList current{QStringLiteral("keywords")};
    {
        AppStateFixture fixture;
        fixture.preferences->setValue(QStringLiteral("rightPanel.iptcEditor.fields"), legacy);
        bootstrapAndWait(fixture.state());
        EXPECT_EQ(fixture.preferences->arrayValue(QStringLiteral("iptcEditor.visibleFields")), legacy);
    }
    {
        AppStateFixture fixture;
        fixture.preferences->setValue(QStringLiteral("rightPanel.iptcEditor.fields"), legacy);
        fixture.preferences->setValue(QStringLiteral("iptcEditor.visibleFields"), current);
        bootstrapAndWait(fixture.state());
        EXPECT_EQ(fixture.preferences->arrayValue(QStringLiteral("iptcEditor.visibleFields")), current);
        EXPECT_EQ(fixture.preferences->arrayValue(QStringLiteral("rightPanel.iptcEditor.fields")), legacy);
    }
    {
        AppStateFixture fixture;
        bootstrapAndWait(fixture.state());
        EXPECT_FALSE(fixture.preferences->contains(QStringLiteral("iptcEditor.visibleFields")));
    }
}

TEST(PersistenceBootstrap, SyncedPresetChangesReloadOnlyWhatTheyTouch)
{
    AppStateFixture fixture;
    auto sync = std::make_shared<test::RecordingSyncBackend>();
    fixture.dependencies.syncBackend = sync;
    AppState& state = fixture.state();
    bootstrapAndWait(state);
    QSignalSpy keymaps(&state.keybindings(), &KeybindingSettings::userPresetsChanged);
    QSignalSpy replacements(&state.codeReplacementStore(), &CodeReplacementStore::reloaded);

    sync->presets->deliverRemoteChange({persistence::SyncedPresetKind::filterPreset});
    QTest::qWait(20);
    EXPECT_EQ(keymaps.count(), 0);
    EXPECT_EQ(replacements.count(), 0);

    sync->presets->deliverRemoteChange(
        {persistence::SyncedPresetKind::keybindingPreset, persistence::SyncedPresetKind::codeReplacement});
    ASSERT_TRUE(QTest::qWaitFor([&] { return keymaps.count() == 1 && replacements.count() == 1; }, 2000));
}

TEST(PersistenceBootstrap, SyncCallbacksDoNothingOnceTheStateIsGone)
{
    AppStateFixture fixture;
    auto sync = std::make_shared<test::RecordingSyncBackend>();
    fixture.dependencies.syncBackend = sync;
    bootstrapAndWait(fixture.state());
    fixture.destroyState();
    sync->presets->deliverRemoteChange({persistence::SyncedPresetKind::keybindingPreset});
    sync->photos->deliverRemoteChange({QStringLiteral("asset-1")});
    QTest::qWait(20);
    SUCCEED();
}

TEST(PersistenceBootstrap, AStateGoneBeforeTheOpeningFinishedIsLeftAlone)
{
    AppStateFixture fixture;
    std::atomic<bool> release{false};
    std::atomic<bool> opened{false};
    fixture.dependencies.openDatabase = [&] {
        while (!release)
            QThread::msleep(1);
        opened = true;
        return persistence::VantrelDatabase::openInMemory();
    };
    fixture.state().bootstrapPersistenceStore();
    fixture.destroyState();
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.load(); }, 5000));
    QTest::qWait(20);
    SUCCEED();
}

TEST(PersistenceBootstrap, ASecondStartFindsTheRowsOfTheFirstUnderTheDataFolder)
{
    test::TempFolder dataHome;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    {
        AppStateFixture fixture;
        fixture.dependencies.openDatabase = {};
        bootstrapAndWait(fixture.state());
        ASSERT_TRUE(fixture.state().persistenceStore())
            << fixture.state().persistenceErrorMessage().value_or(QString()).toStdString();
        fixture.state().persistenceStore()->savedKeywords->addKeywords({QStringLiteral("harbour")});
    }
    {
        AppStateFixture fixture;
        fixture.dependencies.openDatabase = {};
        bootstrapAndWait(fixture.state());
        ASSERT_TRUE(fixture.state().persistenceStore());
        const auto& keywords = fixture.state().persistenceStore()->savedKeywords->keywords();
        ASSERT_EQ(keywords.size(), 1u);
    }
    QStringList databases;
    QDirIterator files(dataHome.path(), {QStringLiteral("Vantrel.db")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        databases << files.next();
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
    EXPECT_EQ(databases.size(), 1) << databases.join(", ").toStdString();
}

TEST(BinPresetSwitching, AsksUnlessThePresetIsAlreadyActive)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    bootstrapAndWait(state);
    auto& presets = *state.persistenceStore()->binPresets;
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    presets.addPreset({first, QStringLiteral("Select"), QByteArray("{}"), true, now, now});
    presets.addPreset({second, QStringLiteral("Deliver"), QByteArray("{}"), false, now, now});
    QHash<kestrum::CullableRef, PendingBinAssignment> pending;
    pending.insert(kestrum::CullableRef{{QStringLiteral("e")}, QStringLiteral("a")}, {first, QUuid::createUuid()});
    state.tabManager().currentTab()->setPendingBinAssignments(pending);

    state.switchBinPreset(first);
    EXPECT_TRUE(fixture.alerts->requests.empty());
    EXPECT_EQ(presets.activePreset()->id, first);

    fixture.alerts->script({2});
    state.switchBinPreset(second);
    ASSERT_EQ(fixture.alerts->requests.size(), 1u);
    EXPECT_EQ(fixture.alerts->requests[0].buttons.at(1), "Discard and Switch Preset");
    EXPECT_EQ(presets.activePreset()->id, first);

    fixture.alerts->script({1});
    state.switchBinPreset(second);
    EXPECT_EQ(presets.activePreset()->id, second);
}

TEST(BinPresetSwitching, WithoutAStoreNothingHappensAfterTheQuestion)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.switchBinPreset(QUuid::createUuid());
    EXPECT_TRUE(fixture.alerts->requests.empty());
}

TEST(BinPresetSwitching, AFailedWriteKeepsThePresetsAndDoesNotEscape)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    bootstrapAndWait(state);
    auto& presets = *state.persistenceStore()->binPresets;
    const QUuid first = QUuid::createUuid();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    presets.addPreset({first, QStringLiteral("Select"), QByteArray("{}"), true, now, now});
    state.persistenceStore()->database.database->write(
        [](persistence::Database& database) { database.execute(QStringLiteral("DROP TABLE bin_presets")); });
    // Nothing is pending, so no question: the write fails inside the store.
    state.switchBinPreset(QUuid::createUuid());
    EXPECT_EQ(presets.activePreset()->id, first);
}
