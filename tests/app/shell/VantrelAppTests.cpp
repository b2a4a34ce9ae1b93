#include "app/shell/VantrelApp.h"

#include "app/MainWindow.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/ToolWindowManager.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/TabItems.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

namespace {

VantrelApp::Options optionsOver(AppStateFixture& fixture)
{
    VantrelApp::Options options;
    options.preferences = fixture.preferences;
    options.dependencies = fixture.dependencies;
    options.showsTrayIcon = false;
    options.hooks.bringMainWindowToFront = [] { return true; };
    options.hooks.activateApplication = [] {};
    options.hooks.isIncludeSubfoldersKeyHeld = [] { return false; };
    return options;
}

QApplication& application()
{
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

void givePendingQuitAssignments(TabContext& tab, int count)
{
    QHash<kestrum::CullableRef, PendingBinAssignment> assignments;
    for (int index = 0; index < count; ++index)
        assignments.insert(test::tabItem(QStringLiteral("quit%1").arg(index)).cullable.ref,
                           PendingBinAssignment{QUuid::createUuid(), QUuid::createUuid()});
    tab.setPendingBinAssignments(assignments);
}

} // namespace

TEST(VantrelApp, StartUpCreatesTheStateWithoutADatabaseAndMigratesPreferences)
{
    AppStateFixture fixture;
    fixture.preferences->setValue("perf.thumbnailConcurrency", 5);
    VantrelApp app(application(), optionsOver(fixture));

    EXPECT_EQ(app.delegate().sharedAppState(), &app.state());
    EXPECT_FALSE(app.state().persistenceStore().has_value());
    EXPECT_FALSE(app.state().isBootstrappingPersistenceStore());
    EXPECT_EQ(fixture.preferences->integerValue("perf.thumbnailConcurrency", 0), 6);
    EXPECT_EQ(fixture.preferences->integerValue("migration.legacyAppPreferences.version", 0), 1);
    EXPECT_EQ(app.mainWindow(), nullptr);
}

TEST(VantrelApp, AMainWindowRequestShowsTheMainWindowAndClearsTheFlag)
{
    AppStateFixture fixture;
    VantrelApp app(application(), optionsOver(fixture));
    // Raised before the main window exists: served when it is built.
    app.delegate().setIsMainWindowRequested(true);
    app.start();
    ASSERT_NE(app.mainWindow(), nullptr);
    EXPECT_TRUE(app.mainWindow()->isVisible());
    EXPECT_FALSE(app.delegate().isMainWindowRequested());

    app.mainWindow()->hide();
    app.delegate().setIsMainWindowRequested(true);
    EXPECT_TRUE(app.mainWindow()->isVisible());
    EXPECT_FALSE(app.delegate().isMainWindowRequested());
    EXPECT_EQ(QApplication::topLevelWidgets().count(app.mainWindow()), 1);
}

TEST(VantrelApp, HandedOverFoldersOpenInNewTabsOnceTheTabsAreRestored)
{
    test::TempFolder root;
    const QString shoot = root.filePath("shoot");
    QDir().mkpath(shoot);
    AppStateFixture fixture;
    VantrelApp app(application(), optionsOver(fixture));
    app.handleRequest(InstanceRequest{{shoot}, {}});
    EXPECT_EQ(app.delegate().pendingFolderOpens().size(), 1u);

    // Showing the main window restores the tabs and drains the queue.
    app.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.sourceSessions->openings.empty(); }, 5000));
    EXPECT_EQ(std::get<MediaSourceSelection::Filesystem>(fixture.sourceSessions->openings[0].selection.source)
                  .folderURL.toLocalFile(),
              shoot);
    EXPECT_TRUE(fixture.sourceSessions->openings[0].inNewTab);
}

TEST(VantrelApp, ClosingTheMainWindowQuitsOnlyWhenPendingBinAssignmentsMayGo)
{
    const struct Case {
        const char* name;
        int answer;
        bool quits;
    } cases[] = {
        {"review transfers", 0, false},
        {"discard and quit", 1, true},
        {"cancel", 2, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        AppStateFixture fixture;
        VantrelApp app(application(), optionsOver(fixture));
        app.start();
        TabManager& tabs = app.state().tabManager();
        const std::shared_ptr<TabContext> first = tabs.currentTab();
        const std::shared_ptr<TabContext> second = tabs.addTab();
        givePendingQuitAssignments(*first, 2);
        givePendingQuitAssignments(*second, 1);
        fixture.alerts->script({testCase.answer});
        QSignalSpy quit(&app, &VantrelApp::quitConfirmed);

        app.mainWindow()->close();

        ASSERT_EQ(fixture.alerts->requests.size(), 1u);
        const AlertRequest& alert = fixture.alerts->requests[0];
        EXPECT_EQ(alert.message, "3 pending Bin assignments");
        EXPECT_EQ(alert.informativeText, "Pending transfers in 2 tabs will be discarded.");
        EXPECT_EQ(alert.buttons, (QStringList{"Review Transfers", "Discard and Quit", "Cancel"}));
        EXPECT_EQ(quit.count(), testCase.quits ? 1 : 0);
        EXPECT_EQ(first->pendingBinAssignments().isEmpty(), testCase.quits);
        if (testCase.answer == 0) {
            EXPECT_EQ(tabs.selectedTabID(), first->id());
        }
    }
}

TEST(VantrelApp, QuitWithoutPendingAssignmentsAsksNothing)
{
    AppStateFixture fixture;
    VantrelApp app(application(), optionsOver(fixture));
    app.start();
    QSignalSpy quit(&app, &VantrelApp::quitConfirmed);
    app.requestQuit();
    EXPECT_EQ(quit.count(), 1);
    EXPECT_TRUE(fixture.alerts->requests.empty());
}
