#include "app/fullview/FullViewScope.h"
#include "app/shell/AppPresentationState.h"
#include "app/shell/PresentationSheet.h"
#include "app/shell/RenameBlockingOverlay.h"
#include "app/shell/WorkspacePreferences.h"
#include "app/shell/WorkspaceView.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/shell/WorkspaceTestSupport.h"
#include "tests/app/support/AppStateFixture.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;
using vantrel::test::RecordingWindowOpener;

namespace {

// A shown workspace of 1400 × 800 over a fresh state.
struct ShownWorkspace {
    explicit ShownWorkspace(AppStateFixture& fixture) : view(fixture.state())
    {
        view.setWindowOpener(&windows);
        view.resize(1400, 800);
        view.show();
        QApplication::processEvents();
    }
    QList<int> sizes() const { return view.splitter()->sizes(); }

    RecordingWindowOpener windows;
    WorkspaceView view;
};

// Drags the splitter handle by `dx` pixels.
void dragHandle(QSplitter& splitter, int index, int dx)
{
    QSplitterHandle* handle = splitter.handle(index);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)),
                     handle->mapToGlobal(QPointF(start + QPoint(dx, 0))), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(dx, 0));
}

} // namespace

TEST(WorkspaceView, SplitterFollowsTheStoredLayout)
{
    AppStateFixture fixture;
    fixture.preferences->setValue(WorkspacePreferences::sidebarWidthKey, 200.0);
    ShownWorkspace workspace(fixture);
    WorkspacePreferences& layout = fixture.state().workspacePreferences();

    // A stored width below the drag limit is shown as it is.
    EXPECT_EQ(workspace.sizes().value(0), 200);
    EXPECT_EQ(workspace.sizes().value(2), 260);
    EXPECT_GE(workspace.view.minimumWidth(), 960);
    EXPECT_GE(workspace.view.minimumHeight(), 640);

    // Hiding slides the sidebar out and keeps its width.
    layout.setIsSidebarVisible(false);
    QTest::qWait(WorkspaceView::panelAnimationMilliseconds / 2);
    EXPECT_TRUE(workspace.view.sidebar()->isVisible());
    EXPECT_LT(workspace.sizes().value(0), 200);
    QTest::qWait(WorkspaceView::panelAnimationMilliseconds + 100);
    EXPECT_FALSE(workspace.view.sidebar()->isVisible());
    EXPECT_EQ(layout.sidebarWidth(), 200);
    layout.setIsSidebarVisible(true);
    layout.setRightPanelWidth(400);
    QTest::qWait(WorkspaceView::panelAnimationMilliseconds + 100);
    EXPECT_TRUE(workspace.view.sidebar()->isVisible());
    EXPECT_EQ(workspace.sizes().value(0), 200);
    EXPECT_EQ(workspace.sizes().value(2), 400);

    layout.setIsRightPanelVisible(false);
    QTest::qWait(WorkspaceView::panelAnimationMilliseconds + 100);
    EXPECT_FALSE(workspace.view.inspector()->isVisible());
    EXPECT_EQ(workspace.view.sidebar()->width() + workspace.view.browserColumn()->width() + 1,
              workspace.view.splitter()->width());
}

TEST(WorkspaceView, DraggingAHandleStoresTheWidthWithinItsLimits)
{
    struct Case {
        const char* name;
        int handle;
        int dx;
        const QString& key;
        double expected;
    };
    const Case cases[] = {
        {"sidebar wider", 1, 50, WorkspacePreferences::sidebarWidthKey, 300},
        {"sidebar far left stops at 250", 1, -200, WorkspacePreferences::sidebarWidthKey, 250},
        {"sidebar far right stops at 600", 1, 600, WorkspacePreferences::sidebarWidthKey, 600},
        {"right panel wider to the left", 2, -100, WorkspacePreferences::rightPanelWidthKey, 360},
        {"right panel far right stops at 260", 2, 200, WorkspacePreferences::rightPanelWidthKey, 260},
        {"right panel far left stops at 600", 2, -600, WorkspacePreferences::rightPanelWidthKey, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateFixture fixture;
        ShownWorkspace workspace(fixture);
        dragHandle(*workspace.view.splitter(), c.handle, c.dx);
        QApplication::processEvents();
        // Within the few pixels between the press point and the handle's edge.
        const double stored = fixture.preferences->realValue(c.key, -1);
        EXPECT_NEAR(stored, c.expected, 3);
        EXPECT_GE(stored, c.handle == 1 ? 250 : 260);
        EXPECT_LE(stored, 600);
        EXPECT_EQ(workspace.sizes().value(c.handle == 1 ? 0 : 2), stored);
    }
}

TEST(WorkspaceView, WindowRequestsOpenTheirWindowAndClearTheFlag)
{
    AppStateFixture fixture;
    AppPresentationState& requests = fixture.state().presentationState();
    // An ingest request made before the workspace exists waits for it.
    requests.setIsShowingIngest(true);
    ShownWorkspace workspace(fixture);
    int settingsOpened = 0;
    workspace.view.setOpenSettings([&] {
        ++settingsOpened;
        EXPECT_EQ(requests.requestedSettingsDestination(), SettingsDestination::keyboardShortcuts);
    });
    EXPECT_EQ(workspace.windows.opened, QStringList{"ingest"});
    EXPECT_FALSE(requests.isShowingIngest());

    requests.setIsShowingFilterPresets(true);
    EXPECT_FALSE(requests.isShowingFilterPresets());
    requests.setIsShowingFilterPresets(true);
    requests.setIsShowingClientSelection(true);
    requests.setIsShowingIngest(true);
    EXPECT_EQ(workspace.windows.opened,
              (QStringList{"ingest", "filterPresets", "filterPresets", "clientSelection", "ingest"}));
    EXPECT_FALSE(requests.isShowingClientSelection());

    requests.setIsShowingKeyboardShortcuts(true);
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_FALSE(requests.isShowingKeyboardShortcuts());
}

TEST(WorkspaceView, AlertsShowTheirTextsAndClearTheirRequest)
{
    AppStateFixture fixture;
    fixture.alerts->holdsAnswers = true;
    AppPresentationState& requests = fixture.state().presentationState();
    ShownWorkspace workspace(fixture);

    requests.setGridOperationErrorMessage(QStringLiteral("IMG_1.JPG could not be found."));
    ASSERT_EQ(fixture.alerts->requests.size(), 1u);
    EXPECT_EQ(fixture.alerts->requests[0].message, "Grid Operation");
    EXPECT_EQ(fixture.alerts->requests[0].informativeText, "IMG_1.JPG could not be found.");
    EXPECT_EQ(fixture.alerts->requests[0].buttons, QStringList{"OK"});
    // A newer message replaces the unseen one and survives the older alert.
    requests.setGridOperationErrorMessage(QStringLiteral("Second failure"));
    fixture.alerts->answerPending(0);
    EXPECT_EQ(requests.gridOperationErrorMessage(), QStringLiteral("Second failure"));
    fixture.alerts->answerPending(-1);
    EXPECT_FALSE(requests.gridOperationErrorMessage());

    requests.setSelectionFileAlert(
        SelectionFileAlert{QUuid::createUuid(), QStringLiteral("selection.%1"), QStringLiteral("Saved 3 items.")});
    ASSERT_EQ(fixture.alerts->requests.size(), 3u);
    EXPECT_EQ(fixture.alerts->requests[2].message, "selection.%1");
    EXPECT_EQ(fixture.alerts->requests[2].informativeText, "Saved 3 items.");
    EXPECT_EQ(fixture.alerts->requests[2].buttons, QStringList{"OK"});
    fixture.alerts->answerPending(0);
    EXPECT_FALSE(requests.selectionFileAlert());
}

TEST(WorkspaceView, SheetsFollowTheNewestRequestAndClearItWhenClosed)
{
    AppStateFixture fixture;
    AppPresentationState& requests = fixture.state().presentationState();
    ShownWorkspace workspace(fixture);
    PresentationSheet& sheet = *workspace.view.renameSheet();

    const QUuid first = QUuid::createUuid();
    requests.setRenamePresentation(RenamePresentation{first, {}, nullptr, {}});
    ASSERT_TRUE(sheet.dialog());
    EXPECT_TRUE(sheet.dialog()->isVisible());
    EXPECT_EQ(sheet.dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.shownID(), first);

    const QUuid second = QUuid::createUuid();
    requests.setRenamePresentation(RenamePresentation{second, {}, nullptr, {}});
    QApplication::processEvents();
    EXPECT_EQ(sheet.shownID(), second);
    EXPECT_EQ(requests.renamePresentation()->id, second);

    sheet.dialog()->reject();
    QApplication::processEvents();
    EXPECT_FALSE(requests.renamePresentation());
    EXPECT_FALSE(sheet.dialog());

    // A request cleared by its asker closes the sheet.
    requests.setQuickWorkflowPresentation(AppPresentationState::QuickWorkflowPresentation{QUuid::createUuid(), {}, {}});
    ASSERT_TRUE(workspace.view.quickWorkflowSheet()->dialog());
    requests.setQuickWorkflowPresentation(std::nullopt);
    QApplication::processEvents();
    EXPECT_FALSE(workspace.view.quickWorkflowSheet()->dialog());
}

TEST(WorkspaceView, FullViewIsAPageAboveTheBrowserAndLeavesOnAnotherTab)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    ShownWorkspace workspace(fixture);
    const std::shared_ptr<TabContext> first = state.tabManager().currentTab();

    fixture.fullView->setScope(FullViewScope{first->id(), std::nullopt, std::nullopt});
    fixture.fullView->setPresented(true);
    EXPECT_EQ(workspace.view.layers()->currentWidget(), workspace.view.fullViewPage());
    // The layout stays underneath.
    EXPECT_EQ(workspace.view.workspaceLayout()->parentWidget(), workspace.view.layers());

    fixture.fullView->setScope(FullViewScope{QUuid::createUuid(), std::nullopt, std::nullopt});
    EXPECT_NE(workspace.view.layers()->currentWidget(), workspace.view.fullViewPage());
    EXPECT_NE(workspace.view.layers()->currentWidget(), workspace.view.workspaceLayout());

    fixture.fullView->setScope(FullViewScope{first->id(), std::nullopt, std::nullopt});
    state.tabManager().setSelectedTabID(first->id());
    EXPECT_TRUE(fixture.fullView->isPresented());
    state.tabManager().addTab();
    EXPECT_FALSE(fixture.fullView->isPresented());
    EXPECT_EQ(workspace.view.layers()->currentWidget(), workspace.view.workspaceLayout());
}

TEST(WorkspaceView, EscapeLeavesTheFullViewPageAndDoesNothingElsewhere)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    ShownWorkspace workspace(fixture);
    const std::shared_ptr<TabContext> tab = state.tabManager().currentTab();
    QWidget* window = workspace.view.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto pressEscape = [&] {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Escape);
    };

    pressEscape();
    EXPECT_FALSE(fixture.fullView->isPresented());
    EXPECT_EQ(workspace.view.layers()->currentWidget(), workspace.view.workspaceLayout());

    fixture.fullView->setScope(FullViewScope{tab->id(), std::nullopt, std::nullopt});
    fixture.fullView->setPresented(true);
    ASSERT_EQ(workspace.view.layers()->currentWidget(), workspace.view.fullViewPage());
    pressEscape();
    EXPECT_FALSE(fixture.fullView->isPresented()) << "the grid comes back";
    EXPECT_EQ(workspace.view.layers()->currentWidget(), workspace.view.workspaceLayout());
}

TEST(WorkspaceView, RenameOverlayBlocksAtOnceAndDimsAfterAMoment)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    ShownWorkspace workspace(fixture);
    RenameBlockingOverlay& overlay = *workspace.view.renameOverlay();
    const std::shared_ptr<TabContext> renaming = state.tabManager().currentTab();

    renaming->setIsRenaming(true);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_FALSE(overlay.showsProgress());
    EXPECT_EQ(overlay.geometry(), workspace.view.rect());
    QTest::qWait(WorkspaceView::renameOverlayDelayMilliseconds + 150);
    EXPECT_TRUE(overlay.showsProgress());
    EXPECT_TRUE(overlay.card()->isVisible());

    // Another tab that does not rename removes the overlay.
    state.tabManager().addTab();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(overlay.showsProgress());
    state.tabManager().setSelectedTabID(renaming->id());
    EXPECT_TRUE(overlay.isVisible());
    renaming->setIsRenaming(false);
    EXPECT_FALSE(overlay.isVisible());

    // A short rename never dims.
    renaming->setIsRenaming(true);
    QTest::qWait(100);
    renaming->setIsRenaming(false);
    QTest::qWait(WorkspaceView::renameOverlayDelayMilliseconds);
    EXPECT_FALSE(overlay.showsProgress());
}

TEST(WorkspaceView, RenameOverlayShowsProgressOrABusyIndicator)
{
    RenameBlockingOverlay overlay;
    overlay.setShowsProgress(true);
    overlay.setProgress(RenameBlockingOverlay::Progress{3, 10});
    EXPECT_EQ(overlay.progressBar()->maximum(), 10);
    EXPECT_EQ(overlay.progressBar()->value(), 3);
    EXPECT_EQ(overlay.countLabel()->text(), "3/10");
    overlay.setProgress(RenameBlockingOverlay::Progress{0, 0});
    EXPECT_EQ(overlay.progressBar()->maximum(), 1);
    EXPECT_EQ(overlay.countLabel()->text(), "0/0");
    overlay.setProgress(std::nullopt);
    EXPECT_EQ(overlay.progressBar()->maximum(), 0);
    EXPECT_TRUE(overlay.countLabel()->isHidden());
}

TEST(WorkspaceView, RenameOverlayDimsTheWindowOnlyOnceTheProgressShows)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.resize(300, 300);
    RenameBlockingOverlay overlay(&window);
    overlay.setGeometry(window.rect());
    window.show();
    QApplication::processEvents();
    const auto corner = [&] { return window.grab().toImage().pixelColor(5, 5); };
    EXPECT_GE(corner().red(), 253);

    overlay.setShowsProgress(true);
    QTest::qWait(RenameBlockingOverlay::fadeMilliseconds + 150);
    // Black at 18 % over white.
    EXPECT_NEAR(corner().red(), 209, 3);
}
