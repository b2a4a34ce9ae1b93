#include "Kestrum/core/Preferences.h"
#include "app/browser/BrowserStore.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/TabItems.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace vantrel;
using Tabs = std::vector<std::shared_ptr<TabContext>>;

namespace {

MediaSourceSelection tabManagerFolderSelection(const QString& path)
{
    return makeFolderSelection(QUrl::fromLocalFile(path), std::nullopt, false);
}

// A manager over three tabs named A, B, C by their position.
struct ThreeTabs {
    TabManager manager;
    Tabs tabs;
    ThreeTabs()
    {
        tabs.push_back(manager.tabs()[0]);
        tabs.push_back(manager.addTab());
        tabs.push_back(manager.addTab());
    }
    QString order() const
    {
        QString text;
        for (const auto& tab : manager.tabs())
            text += QChar(u'A' + int(std::find(tabs.begin(), tabs.end(), tab) - tabs.begin()));
        return text;
    }
};

} // namespace

TEST(TabManager, NeverEmptyAndFallsBackToTheFirstTab)
{
    TabManager manager;
    ASSERT_EQ(manager.tabs().size(), 1u);
    EXPECT_EQ(manager.selectedTabID(), manager.tabs()[0]->id());

    const auto second = manager.addTab();
    EXPECT_EQ(manager.currentTab(), second);
    manager.setSelectedTabID(QUuid::createUuid());
    EXPECT_EQ(manager.currentTab(), manager.tabs()[0]);

    QSignalSpy selection(&manager, &TabManager::selectedTabIDChanged);
    manager.setSelectedTabID(second->id());
    manager.setSelectedTabID(second->id());
    EXPECT_EQ(selection.count(), 1);
}

TEST(TabManager, NewEmptyTabsTakeTheDefaultSortOfThePreferences)
{
    vantrel::test::TempFolder folder;
    auto preferences = std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("p.json")));
    struct Case {
        QString key;
        QString order;
        QString mode;
        kestrum::CullableSortDescriptor expected;
    };
    using K = kestrum::SortKey;
    using O = kestrum::SortOrder;
    using M = kestrum::CaptureDateSortMode;
    const Case cases[] = {
        {{}, {}, {}, {K::fileName, O::ascending, M::chronological}},
        {{}, QStringLiteral("descending"), {}, {K::fileName, O::descending, M::chronological}},
        {QStringLiteral("rating"),
         QStringLiteral("Descending"),
         QStringLiteral("cameraClock"),
         {K::rating, O::ascending, M::cameraClock}},
        {QStringLiteral("noSuchKey"),
         QStringLiteral("ascending"),
         QStringLiteral("other"),
         {K::fileName, O::ascending, M::chronological}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + u'/' + c.order + u'/' + c.mode).toStdString());
        auto put = [&](const QString& key, const QString& value) {
            if (value.isEmpty())
                preferences->remove(key);
            else
                preferences->setValue(key, value);
        };
        put(QStringLiteral("browser.defaultSortKey"), c.key);
        put(QStringLiteral("browser.defaultSortOrder"), c.order);
        put(QStringLiteral("browser.captureDateSortMode"), c.mode);
        TabManager manager(preferences);
        EXPECT_EQ(manager.tabs()[0]->cullableQuery().sort, c.expected);
        const auto added = manager.addTab();
        EXPECT_EQ(added->cullableQuery().sort, c.expected);
        EXPECT_TRUE(added->cullableQuery().filter.groups.empty());
        EXPECT_FALSE(added->cullableQuery().narrowingRefs);
        EXPECT_NE(added->id(), manager.tabs()[0]->id());
        EXPECT_NE(&added->browserStore(), &manager.tabs()[0]->browserStore());
        EXPECT_EQ(added->browserViewMode(), BrowserViewMode::grid);
        EXPECT_EQ(added->gridGroupingKey(), GridGroupingKey::none);
        EXPECT_FALSE(added->separatesRAWAndNonRAW());
        EXPECT_FALSE(added->sourceSelection());
    }
}

TEST(TabManager, ClosingSelectsTheFollowingTabAndEmptiesTheOnlyOne)
{
    {
        ThreeTabs t;
        t.manager.setSelectedTabID(t.tabs[1]->id());
        t.manager.closeTab(t.tabs[1]);
        EXPECT_EQ(t.order(), QStringLiteral("AC"));
        EXPECT_EQ(t.manager.currentTab(), t.tabs[2]);
    }
    {
        ThreeTabs t;
        t.manager.closeTab(t.tabs[2]);
        EXPECT_EQ(t.manager.currentTab(), t.tabs[1]);
    }
    {
        ThreeTabs t;
        t.manager.setSelectedTabID(t.tabs[0]->id());
        t.manager.closeTab(t.tabs[2]);
        EXPECT_EQ(t.manager.currentTab(), t.tabs[0]);
        // A tab not in the list changes nothing.
        t.manager.closeTab(TabContext::create());
        EXPECT_EQ(t.order(), QStringLiteral("AB"));
    }

    TabManager manager;
    const auto only = manager.tabs()[0];
    only->setSourceSelection(tabManagerFolderSelection(QStringLiteral("/photos")));
    only->setErrorMessage(QStringLiteral("failed"));
    vantrel::test::showItems(*only, {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("a")});
    manager.setSelectedTabID(std::nullopt);
    manager.closeTab(only);
    ASSERT_EQ(manager.tabs().size(), 1u);
    EXPECT_EQ(manager.tabs()[0], only);
    EXPECT_EQ(manager.selectedTabID(), only->id());
    EXPECT_FALSE(only->sourceSelection());
    EXPECT_FALSE(only->errorMessage());
    EXPECT_TRUE(only->browserStore().snapshot()->snapshots().empty());
    EXPECT_EQ(only->cullableQuery().sort.key, kestrum::SortKey::fileName);
}

TEST(TabManager, TheCloseHookDecidesAndMayAnswerLater)
{
    TabManager manager;
    const auto first = manager.tabs()[0];
    const auto second = manager.addTab();
    std::function<void(bool)> held;
    int asked = 0;
    manager.setShouldCloseTab([&](const std::shared_ptr<TabContext>&, std::function<void(bool)> answer) {
        ++asked;
        held = std::move(answer);
    });
    std::optional<bool> closed;
    manager.closeTab(second, [&](bool answer) { closed = answer; });
    EXPECT_EQ(manager.tabs().size(), 2u);
    EXPECT_FALSE(closed);
    held(false);
    EXPECT_EQ(closed, false);
    EXPECT_EQ(manager.tabs().size(), 2u);
    EXPECT_EQ(manager.currentTab(), second);

    manager.closeTab(second, [&](bool answer) { closed = answer; });
    held(true);
    EXPECT_EQ(closed, true);
    EXPECT_EQ(manager.tabs().size(), 1u);

    // The hook is asked for the only tab and for tabs not in the list too.
    first->setSourceSelection(tabManagerFolderSelection(QStringLiteral("/photos")));
    manager.closeTab(first);
    held(false);
    EXPECT_TRUE(first->sourceSelection());
    manager.closeTab(TabContext::create());
    EXPECT_EQ(asked, 4);
}

TEST(TabManager, SelectingPreviousAndNextWrapsAround)
{
    ThreeTabs t;
    t.manager.selectNextTab();
    EXPECT_EQ(t.manager.currentTab(), t.tabs[0]);
    t.manager.selectPreviousTab();
    EXPECT_EQ(t.manager.currentTab(), t.tabs[2]);
    t.manager.setSelectedTabID(std::nullopt);
    t.manager.selectNextTab();
    EXPECT_EQ(t.manager.currentTab(), t.tabs[1]);
    t.manager.setSelectedTabID(std::nullopt);
    t.manager.selectPreviousTab();
    EXPECT_EQ(t.manager.currentTab(), t.tabs[2]);

    TabManager single;
    QSignalSpy selection(&single, &TabManager::selectedTabIDChanged);
    single.selectNextTab();
    single.selectPreviousTab();
    EXPECT_EQ(selection.count(), 0);
}

TEST(TabManager, MovingUsesInsertionIndexesCountedBeforeTheMove)
{
    struct Case {
        int tab;
        qint64 destination;
        QString expected;
        int notifications;
    };
    const Case cases[] = {
        {0, 2, QStringLiteral("BAC"), 2},  {0, 3, QStringLiteral("BCA"), 2}, {2, 0, QStringLiteral("CAB"), 2},
        {0, 1, QStringLiteral("ABC"), 0},  {0, 0, QStringLiteral("ABC"), 0}, {0, 4, QStringLiteral("ABC"), 0},
        {0, -1, QStringLiteral("ABC"), 0}, {1, 0, QStringLiteral("BAC"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("tab %1 to %2").arg(c.tab).arg(c.destination).toStdString());
        ThreeTabs t;
        t.manager.setSelectedTabID(t.tabs[size_t(c.tab)]->id());
        QSignalSpy changes(&t.manager, &TabManager::tabsChanged);
        t.manager.moveTab(t.tabs[size_t(c.tab)]->id(), c.destination);
        EXPECT_EQ(t.order(), c.expected);
        EXPECT_EQ(changes.count(), c.notifications);
        EXPECT_EQ(t.manager.currentTab(), t.tabs[size_t(c.tab)]);
    }
    ThreeTabs t;
    t.manager.moveTab(QUuid::createUuid(), 0);
    EXPECT_EQ(t.order(), QStringLiteral("ABC"));
}

TEST(TabManager, RestoringClampsTheIndexAndAppliesTheCaptureDateMode)
{
    vantrel::test::TempFolder folder;
    auto preferences = std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("p.json")));
    preferences->setValue(QStringLiteral("browser.captureDateSortMode"), QStringLiteral("cameraClock"));
    for (const auto& [index, expected] : std::vector<std::pair<qint64, int>>{{-3, 0}, {1, 1}, {9, 2}}) {
        SCOPED_TRACE(index);
        TabManager manager(preferences);
        Tabs restored;
        for (int i = 0; i < 3; ++i) {
            TabContext::Options options;
            options.sort = {kestrum::SortKey::rating, kestrum::SortOrder::descending,
                            kestrum::CaptureDateSortMode::chronological};
            restored.push_back(TabContext::create(options));
        }
        QSignalSpy changes(&manager, &TabManager::tabsChanged);
        manager.restoreTabs(restored, index);
        EXPECT_EQ(manager.tabs(), restored);
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(manager.currentTab(), restored[size_t(expected)]);
        for (const auto& tab : restored)
            EXPECT_EQ(tab->cullableQuery().sort,
                      (kestrum::CullableSortDescriptor{kestrum::SortKey::rating, kestrum::SortOrder::descending,
                                                       kestrum::CaptureDateSortMode::cameraClock}));
    }
    TabManager manager(preferences);
    const Tabs before = manager.tabs();
    manager.restoreTabs({}, 0);
    EXPECT_EQ(manager.tabs(), before);
}

TEST(TabManager, SortPreferencesReachOnlyTheTabsTheyConcern)
{
    vantrel::test::TempFolder folder;
    auto preferences = std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("p.json")));
    TabManager manager(preferences);
    const auto empty = manager.tabs()[0];
    const auto shown = manager.addTab();
    shown->setSourceSelection(tabManagerFolderSelection(QStringLiteral("/photos")));
    shown->setCullableQuery(
        {}, {kestrum::SortKey::rating, kestrum::SortOrder::ascending, kestrum::CaptureDateSortMode::chronological},
        std::nullopt);

    preferences->setValue(QStringLiteral("browser.defaultSortKey"), QStringLiteral("fileSize"));
    manager.applyDefaultSortToEmptyTabs();
    EXPECT_EQ(empty->cullableQuery().sort.key, kestrum::SortKey::fileSize);
    EXPECT_EQ(shown->cullableQuery().sort.key, kestrum::SortKey::rating);

    preferences->setValue(QStringLiteral("browser.captureDateSortMode"), QStringLiteral("cameraClock"));
    const quint64 generation = shown->browserStore().reconciliationGeneration();
    manager.applyCaptureDateSortMode();
    EXPECT_EQ(empty->cullableQuery().sort.captureDateMode, kestrum::CaptureDateSortMode::cameraClock);
    EXPECT_EQ(shown->cullableQuery().sort.captureDateMode, kestrum::CaptureDateSortMode::cameraClock);
    EXPECT_GT(shown->browserStore().reconciliationGeneration(), generation);
    const quint64 after = shown->browserStore().reconciliationGeneration();
    manager.applyCaptureDateSortMode();
    EXPECT_EQ(shown->browserStore().reconciliationGeneration(), after);
}

TEST(TabManager, PersistenceStateChangesOnlyWithWhatIsSaved)
{
    TabManager manager;
    const auto first = manager.tabs()[0];
    QSignalSpy changes(&manager, &TabManager::persistenceStateChanged);
    // Each step is one turn of the event loop.
    auto step = [&](const std::function<void()>& change) {
        change();
        QCoreApplication::processEvents();
        return changes.count();
    };

    std::shared_ptr<TabContext> second;
    EXPECT_EQ(step([&] { second = manager.addTab(); }), 1); // added and selected: one change
    EXPECT_EQ(step([&] { manager.setSelectedTabID(first->id()); }), 2);
    EXPECT_EQ(step([&] { first->setGridGroupingKey(GridGroupingKey::day); }), 3);
    EXPECT_EQ(step([&] { first->setBrowserViewMode(BrowserViewMode::list); }), 4);
    EXPECT_EQ(step([&] { first->setSeparatesRAWAndNonRAW(true); }), 5);
    EXPECT_EQ(step([&] { first->setSourceSelection(tabManagerFolderSelection(QStringLiteral("/photos"))); }), 6);
    // The same id again, items and their selection, loading: nothing saved changes.
    EXPECT_EQ(step([&] {
                  first->setSourceSelection(tabManagerFolderSelection(QStringLiteral("/photos")));
                  vantrel::test::showItems(*first, {QStringLiteral("a")}, {QStringLiteral("a")});
                  first->setIsLoading(true);
              }),
              6);
    EXPECT_EQ(step([&] { manager.moveTab(second->id(), 0); }), 7);
    // A change undone in the same turn is no change.
    EXPECT_EQ(step([&] {
                  manager.setSelectedTabID(second->id());
                  manager.setSelectedTabID(first->id());
              }),
              7);

    const TabManager::PersistenceState state = manager.persistenceState();
    ASSERT_EQ(state.tabs.size(), 2u);
    EXPECT_EQ(state.tabs[0].id, second->id());
    EXPECT_FALSE(state.tabs[0].sourceID);
    EXPECT_EQ(state.tabs[1].sourceID, QStringLiteral("filesystem:/photos:recursive=false"));
    EXPECT_EQ(state.tabs[1].grouping, GridGroupingKey::day);
    EXPECT_EQ(state.tabs[1].viewMode, BrowserViewMode::list);
    EXPECT_TRUE(state.tabs[1].separatesRAWAndNonRAW);
    EXPECT_EQ(state.selectedTabID, first->id());
}

TEST(TabContext, ReleasedOnAnotherThreadIsDestroyedOnTheGuiThread)
{
    auto tab = TabContext::create();
    QThread* destroyedOn = nullptr;
    QObject::connect(tab.get(), &QObject::destroyed, [&] { destroyedOn = QThread::currentThread(); });
    std::thread releaser([moved = std::move(tab)]() mutable { moved.reset(); });
    releaser.join();
    EXPECT_EQ(destroyedOn, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(destroyedOn, QThread::currentThread());
}
