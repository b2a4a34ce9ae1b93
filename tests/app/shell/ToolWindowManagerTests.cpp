#include "app/shell/ToolWindowManager.h"

#include "app/shell/AppScopedWindowConfiguration.h"
#include "tests/app/support/AppStateFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

TEST(ToolWindowManager, EveryToolWindowHasItsTitleSizeAndDatabaseRule)
{
    const struct Case {
        WindowID id;
        QString title;
        std::optional<QSize> size;
        bool opensDatabase;
    } cases[] = {
        {WindowID::about, "About Vantrel", std::nullopt, false},
        {WindowID::activityLog, "Activity Log", QSize(1100, 700), false},
        {WindowID::binPresets, "Bin Presets", QSize(920, 680), true},
        {WindowID::clientSelection, "Client Selection", QSize(500, 500), false},
        {WindowID::codeReplacements, "Code Replacements", QSize(900, 650), true},
        {WindowID::velloset, "Velloset", QSize(940, 680), true},
        {WindowID::filterPresets, "Filter Presets", QSize(900, 650), true},
        {WindowID::ingest, "Ingest", QSize(980, 720), true},
        {WindowID::iptcTemplates, "IPTC Templates", std::nullopt, true},
        {WindowID::remoteDestinations, "Remote Servers", QSize(820, 580), true},
        {WindowID::savedKeywords, "Saved Keywords", QSize(480, 560), true},
        {WindowID::sessionVariablePresets, "Session Variable Presets", std::nullopt, true},
        {WindowID::workflows, "Workflows", QSize(980, 720), true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.title.toStdString());
        const std::optional<ToolWindowDescription> description = ToolWindowManager::description(testCase.id);
        ASSERT_TRUE(description.has_value());
        EXPECT_EQ(description->title, testCase.title);
        EXPECT_EQ(description->defaultSize, testCase.size);
        EXPECT_EQ(description->opensDatabase, testCase.opensDatabase);

        AppStateFixture fixture;
        ToolWindowManager windows(fixture.state(), {});
        windows.openWindow(kestrum::toString(testCase.id));
        QWidget* window = windows.window(testCase.id);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), testCase.title);
        if (testCase.size) {
            EXPECT_EQ(window->size(), *testCase.size);
        }
        EXPECT_EQ(fixture.state().isBootstrappingPersistenceStore() || fixture.state().persistenceStore().has_value(),
                  testCase.opensDatabase);
        EXPECT_EQ(window->windowFlags().testFlag(Qt::Tool), testCase.id != WindowID::about);
    }
}

TEST(ToolWindowManager, OpeningTwiceKeepsOneWindowAndClosingDiscardsIt)
{
    AppStateFixture fixture;
    int mainWindowShown = 0;
    ToolWindowManager windows(fixture.state(), [&] { ++mainWindowShown; });
    windows.openWindow(QStringLiteral("activityLog"));
    QPointer<QWidget> first = windows.window(WindowID::activityLog);
    windows.openWindow(QStringLiteral("activityLog"));
    EXPECT_EQ(windows.window(WindowID::activityLog), first.data());
    ASSERT_NE(first->findChild<QLabel*>("emptyState"), nullptr);

    first->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    windows.openWindow(QStringLiteral("activityLog"));
    EXPECT_NE(windows.window(WindowID::activityLog), nullptr);

    windows.openWindow(QStringLiteral("main"));
    windows.openWindow(QStringLiteral("noSuchWindow"));
    EXPECT_EQ(mainWindowShown, 1);
}

TEST(ToolWindowManager, AToolWindowReopensAtItsSavedFrame)
{
    AppStateFixture fixture;
    ToolWindowManager windows(fixture.state(), {});
    windows.openWindow(WindowID::savedKeywords);
    QWidget* window = windows.window(WindowID::savedKeywords);
    window->setGeometry(40, 50, 500, 600);
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fixture.preferences->contains(AppScopedWindowConfiguration::frameKey("SavedKeywords")));

    windows.openWindow(WindowID::savedKeywords);
    EXPECT_EQ(windows.window(WindowID::savedKeywords)->size(), QSize(500, 600));
}

TEST(ToolWindowManager, ARegisteredContentReplacesTheEmptyState)
{
    AppStateFixture fixture;
    ToolWindowManager windows(fixture.state(), {});
    windows.setContentFactory(WindowID::workflows, [](AppState&, QWidget* parent) {
        auto* label = new QLabel("workflows", parent);
        label->setObjectName("content");
        return label;
    });
    windows.openWindow(WindowID::workflows);
    EXPECT_NE(windows.window(WindowID::workflows)->findChild<QLabel*>("content"), nullptr);
    EXPECT_EQ(windows.window(WindowID::workflows)->findChild<QLabel*>("emptyState"), nullptr);
}
