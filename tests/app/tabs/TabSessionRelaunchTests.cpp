#include "Kestrum/core/Preferences.h"
#include "Kestrum/query/FilterPredicate.h"
#include "app/shell/VantrelApp.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabSession.h"
#include "tests/app/support/AppStateFixture.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// One run of the application over the preferences file at `path`, with the
// real source-session coordinator.
struct RelaunchRun {
    explicit RelaunchRun(const QString& preferencesPath)
    {
        fixture.preferences = std::make_shared<kestrum::Preferences>(preferencesPath);
        fixture.dependencies.preferences = fixture.preferences;
        fixture.dependencies.sourceSessionCoordinator = nullptr;
        VantrelApp::Options options;
        options.preferences = fixture.preferences;
        options.dependencies = fixture.dependencies;
        options.showsTrayIcon = false;
        options.hooks.bringMainWindowToFront = [] { return true; };
        options.hooks.activateApplication = [] {};
        options.hooks.isIncludeSubfoldersKeyHeld = [] { return false; };
        app = std::make_unique<VantrelApp>(*qobject_cast<QApplication*>(QCoreApplication::instance()), options);
        app->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return app->state().hasCompletedTabRestoration(); }, 10000));
    }
    TabManager& tabs() const { return app->state().tabManager(); }

    vantrel::test::AppStateFixture fixture;
    std::unique_ptr<VantrelApp> app;
};

bool waitUntilOpened(const std::shared_ptr<TabContext>& tab)
{
    return QTest::qWaitFor([&] { return tab->mediaSession() && !tab->isLoading(); }, 10000);
}

} // namespace

TEST(TabSessionRelaunch, TwoFolderTabsComeBackWithTheirSettingsAndSelection)
{
    vantrel::test::TempFolder disk;
    QDir(disk.path()).mkpath(QStringLiteral("Day 1"));
    QDir(disk.path()).mkpath(QStringLiteral("Day 2"));
    const QString preferencesPath = disk.filePath(QStringLiteral("preferences.json"));
    const MediaSourceSelection day1 =
        makeFolderSelection(QUrl::fromLocalFile(disk.path() + QStringLiteral("/Day 1")), std::nullopt, false);
    const MediaSourceSelection day2 =
        makeFolderSelection(QUrl::fromLocalFile(disk.path() + QStringLiteral("/Day 2")), std::nullopt, true);
    kestrum::FilterGroup group;
    group.predicates = {kestrum::FilterPredicate::rating(kestrum::Comparison::gte, 3)};
    kestrum::FilterConfig filter;
    filter.groups = {group};
    const kestrum::CullableSortDescriptor sort{kestrum::SortKey::rating, kestrum::SortOrder::descending,
                                               kestrum::CaptureDateSortMode::chronological};
    {
        RelaunchRun first(preferencesPath);
        first.app->state().openSource(day1, false, std::nullopt);
        ASSERT_TRUE(waitUntilOpened(first.tabs().currentTab()));
        first.app->state().openSource(day2, true, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.tabs().tabs().size() == 2; }, 10000));
        ASSERT_TRUE(waitUntilOpened(first.tabs().tabs()[1]));
        const auto tab1 = first.tabs().tabs()[0];
        tab1->setCullableQuery(filter, sort, std::nullopt);
        first.tabs().tabs()[1]->setGridGroupingKey(GridGroupingKey::day);
        first.tabs().setSelectedTabID(tab1->id());
        QCoreApplication::processEvents();
    }
    RelaunchRun second(preferencesPath);
    ASSERT_EQ(second.tabs().tabs().size(), 2u);
    const auto tab1 = second.tabs().tabs()[0];
    const auto tab2 = second.tabs().tabs()[1];
    EXPECT_EQ(tab1->sourceSelection()->id, day1.id);
    EXPECT_EQ(tab2->sourceSelection()->id, day2.id);
    EXPECT_EQ(tab1->cullableQuery().sort, sort);
    ASSERT_EQ(tab1->cullableQuery().filter.groups.size(), 1u);
    EXPECT_EQ(tab1->cullableQuery().filter.groups[0].predicates, group.predicates);
    EXPECT_EQ(tab2->gridGroupingKey(), GridGroupingKey::day);
    EXPECT_EQ(second.tabs().currentTab(), tab1);
    // Only the selected tab opened; the other opens once selected.
    EXPECT_TRUE(waitUntilOpened(tab1));
    EXPECT_FALSE(tab2->mediaSession());
    second.tabs().setSelectedTabID(tab2->id());
    EXPECT_TRUE(waitUntilOpened(tab2));
    EXPECT_EQ(second.tabs().currentTab(), tab2);
}
