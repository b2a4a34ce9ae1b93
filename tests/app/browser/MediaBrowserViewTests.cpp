#include "Kestrum/core/Preferences.h"
#include "Kestrum/model/MediaEndpointDisconnectionReason.h"
#include "app/browser/BrowserNoticeBanner.h"
#include "app/browser/ClientSelectionEmptyState.h"
#include "app/browser/ContentUnavailablePanel.h"
#include "app/browser/EmptyMediaSourceView.h"
#include "app/browser/GridToastView.h"
#include "app/browser/MediaBrowserView.h"
#include "app/browser/SourceOpenDropItem.h"
#include "app/common/ThemeColor.h"
#include "app/grid/MediaGridView.h"
#include "app/shell/WorkspaceView.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/VantrelStore.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/records/FTPServerRecord.h"
#include "persistence/stores/FTPServerStore.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FolderTab.h"
#include "tests/app/support/TabItems.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

MediaSourceSelection browserFolderSource(const QString& title = QStringLiteral("Shoot"))
{
    return MediaSourceSelection{QStringLiteral("filesystem:/photos/") + title + QStringLiteral(":recursive=false"),
                                title, QStringLiteral("/photos/") + title,
                                MediaSourceSelection::Filesystem{QUrl::fromLocalFile("/photos/" + title), {}, false}};
}

void setBrowserTotal(TabContext& tab, qint64 total)
{
    kestrum::MediaStatistics statistics;
    statistics.totalItems = total;
    tab.setStatistics(statistics);
}

QPushButton* browserButtonTitled(const QWidget& widget, const QString& title)
{
    for (QPushButton* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

QStringList browserButtonTitles(const QWidget& widget)
{
    QStringList titles;
    for (QPushButton* button : widget.findChildren<QPushButton*>())
        titles << button->text();
    return titles;
}

// A browser view over the fixture's state for a tab the tab manager holds.
struct BrowserViewFixture : ::testing::Test {
    BrowserViewFixture()
    {
        fixture.sourceSessions->setFolderChooser([this](const FolderPickerRequest& request) {
            folderRequests.push_back(request);
            return std::optional<ChosenFolder>();
        });
    }

    AppState& state() { return fixture.state(); }
    std::shared_ptr<TabContext> tab()
    {
        if (!tab_)
            tab_ = state().tabManager().currentTab();
        return tab_;
    }
    MediaBrowserView& view()
    {
        if (!view_) {
            view_ = std::make_unique<MediaBrowserView>(state(), tab());
            view_->resize(800, 600);
            view_->show();
        }
        return *view_;
    }

    test::AppStateFixture fixture;
    std::vector<FolderPickerRequest> folderRequests;
    std::shared_ptr<TabContext> tab_;
    std::unique_ptr<MediaBrowserView> view_;
};

} // namespace

// Every state shows its page with the exact title, description and actions.
TEST_F(BrowserViewFixture, EachStateShowsItsPanel)
{
    using Content = MediaBrowserContent;
    struct Case {
        Content content;
        std::function<void(TabContext&)> setup;
        QString title;
        QString description;
        QStringList buttons;
    };
    const std::vector<Case> cases = {
        {Content::loadError,
         [](TabContext& tab) { tab.setErrorMessage(QStringLiteral("Disk <b>gone</b>")); },
         "Could Not Load Source",
         "Disk <b>gone</b>",
         {"Retry"}},
        {Content::loading,
         [](TabContext& tab) {
             tab.setSourceSelection(browserFolderSource());
             tab.setIsLoading(true);
         },
         "Loading Source",
         "Loading photos from this source…",
         {}},
        {Content::sourceUnavailable,
         [](TabContext& tab) {
             tab.setSourceSelection(browserFolderSource());
             tab.setConnectionState(kestrum::MediaEndpointConnectionState::disconnected(
                 kestrum::MediaEndpointDisconnectionReason::networkUnavailable()));
         },
         "Source Unavailable",
         "Shoot could not be opened.\nThe network is unavailable. Reconnect and reload this source.",
         {"Reconnect", "Close Tab"}},
        {Content::readyToReceive,
         [](TabContext& tab) {
             tab.setSourceSelection(browserFolderSource());
             tab.setIsIngestDestination(true);
         },
         "Ready to Receive Photos",
         "Photos will appear here as they are copied.",
         {}},
        {Content::emptyFolder,
         [](TabContext& tab) { tab.setSourceSelection(browserFolderSource()); },
         "No Photos in This Folder",
         "This folder doesn't contain any supported photos.\nSelect a different folder to view photos.",
         {"Select Folder…"}},
        {Content::noStacks,
         [](TabContext& tab) {
             tab.setSourceSelection(browserFolderSource());
             setBrowserTotal(tab, 3);
             tab.setGridGroupingKey(GridGroupingKey::stack);
         },
         "No Stacks Found",
         "There are no stacks in this folder.\nCreate stacks first, then use stack grouping to manage them.",
         {"Disable Grouping"}},
        {Content::noMatch,
         [](TabContext& tab) {
             tab.setSourceSelection(browserFolderSource());
             setBrowserTotal(tab, 3);
         },
         "No Photos Match Filters",
         "No photos match the current filter criteria.\nTry adjusting or clearing your filters.",
         {"Clear All Filters"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const std::shared_ptr<TabContext> tab = TabContext::create();
        MediaBrowserView view(state(), tab);
        c.setup(*tab);
        EXPECT_EQ(view.content(), c.content);
        ContentUnavailablePanel* panel = view.panel(c.content);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(view.currentPage(), panel);
        EXPECT_EQ(panel->title(), c.title);
        EXPECT_EQ(panel->description(), c.description);
        EXPECT_EQ(browserButtonTitles(*panel), c.buttons);
    }
}

TEST_F(BrowserViewFixture, OtherStatesShowTheirOwnViews)
{
    MediaBrowserView& browser = view();
    EXPECT_EQ(browser.currentPage(), browser.emptySourceView());
    EXPECT_EQ(browser.emptySourceView()->panel()->title(), "No Photos Loaded");
    EXPECT_EQ(browser.emptySourceView()->panel()->description(),
              "Select a folder from the sidebar,\ndrag a folder here, or click the button below");
    EXPECT_EQ(browserButtonTitles(*browser.emptySourceView()), QStringList{"Choose Folder…"});
    QTest::mouseClick(browser.emptySourceView()->chooseFolderButton(), Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return folderRequests.size() == 1; }, 5000));
    EXPECT_EQ(folderRequests[0].message, "Choose a folder to load recursively.");
    EXPECT_FALSE(tab()->sourceSelection()) << "a cancelled picker leaves the tab empty";

    tab()->setSourceSelection(MediaSourceSelection{
        QStringLiteral("ftp:x:/in:watchNewOnly"), QStringLiteral("Studio — in"), QStringLiteral("/in"),
        MediaSourceSelection::FTP{QUuid::createUuid(), QStringLiteral("/in"), FTPSourceOpenMode::watchNewOnly, false}});
    EXPECT_EQ(browser.content(), MediaBrowserContent::waitingForPhotos);
    EXPECT_EQ(browser.currentPage()->objectName(), "waitingForPhotos");

    tab()->setSourceSelection(browserFolderSource());
    setBrowserTotal(*tab(), 2);
    test::showItems(*tab(), {"a", "b"});
    EXPECT_EQ(browser.currentPage(), browser.gridPage());
    tab()->setBrowserViewMode(BrowserViewMode::list);
    EXPECT_EQ(browser.content(), MediaBrowserContent::list);
    EXPECT_EQ(browser.currentPage(), browser.gridPage()) << "the list shows the grid page until it exists";

    // A matches-only client preview that leaves nothing: its own state,
    // whose button brings the items back.
    tab()->setBrowserViewMode(BrowserViewMode::grid);
    tab()->showClientSelectionPreview({QStringLiteral("zzz")}, {QStringLiteral("a")}, true);
    ASSERT_EQ(browser.currentPage(), browser.clientSelectionEmptyState());
    ContentUnavailablePanel* client = browser.clientSelectionEmptyState()->panel();
    EXPECT_EQ(client->title(), "No Photos Match Client Selection");
    EXPECT_EQ(client->description(), "The current client-selection preview narrowed the grid to zero results. "
                                     "Clear the preview or adjust the pasted list.");
    browser.clientSelectionEmptyState()->clearPreviewButton()->click();
    EXPECT_FALSE(tab()->isClientSelectionPreviewActive());
    EXPECT_EQ(browser.currentPage(), browser.gridPage());
}

// The empty and error panels and the grid lie on the one application
// background, in the light and in a dark palette, so the colour stays when a
// tab changes state.
TEST_F(BrowserViewFixture, PanelsAndGridShareTheApplicationBackground)
{
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::Base, QColor(0x1f, 0x1f, 0x1f));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    struct PaletteScope {
        QPalette saved = QApplication::palette();
        ~PaletteScope() { QApplication::setPalette(saved); }
    } restore;
    MediaBrowserView& browser = view();
    for (const QPalette& palette : {light, dark}) {
        QApplication::setPalette(palette);
        QCoreApplication::sendPostedEvents();
        SCOPED_TRACE(palette.color(QPalette::Window).name().toStdString());
        const QColor expected = themeColor(u"Theme/BG_AppBackground", palette);
        const auto corner = [&browser](const char* state) {
            SCOPED_TRACE(state);
            const QImage image = browser.grab().toImage();
            return image.pixelColor(image.width() - 4, image.height() - 4);
        };
        tab()->setSourceSelection(std::nullopt);
        tab()->setErrorMessage(std::nullopt);
        ASSERT_EQ(browser.currentPage(), browser.emptySourceView());
        EXPECT_EQ(corner("no source"), expected);
        tab()->setErrorMessage(QStringLiteral("Unreadable"));
        ASSERT_EQ(browser.content(), MediaBrowserContent::loadError);
        EXPECT_EQ(corner("load error"), expected);
        tab()->setErrorMessage(std::nullopt);
        tab()->setSourceSelection(browserFolderSource());
        setBrowserTotal(*tab(), 2);
        test::showItems(*tab(), {"a", "b"});
        ASSERT_EQ(browser.currentPage(), browser.gridPage());
        EXPECT_EQ(corner("grid"), expected);
    }
}

TEST_F(BrowserViewFixture, LoadingShowsProgressWithATotalOfAtLeastOne)
{
    MediaBrowserView& browser = view();
    tab()->setSourceSelection(browserFolderSource());
    tab()->setIsLoading(true);
    EXPECT_FALSE(browser.loadingProgressColumn()->isVisibleTo(&browser));
    tab()->setHydrationProgress(HydrationProgress{QStringLiteral("Loading metadata"), 0, 0});
    EXPECT_TRUE(browser.loadingProgressColumn()->isVisibleTo(&browser));
    EXPECT_EQ(browser.loadingProgressBar()->maximum(), 1);
    tab()->setHydrationProgress(HydrationProgress{QStringLiteral("Loading metadata"), 120, 500});
    EXPECT_EQ(browser.loadingProgressBar()->maximum(), 500);
    EXPECT_EQ(browser.loadingProgressBar()->value(), 120);
    EXPECT_EQ(browser.loadingProgressColumn()->accessibleName(), "Loading metadata");
    EXPECT_EQ(browser.loadingProgressColumn()->accessibleDescription(), "120 of 500");
}

TEST_F(BrowserViewFixture, StateButtonsReloadCloseRegroupAndAskForFolders)
{
    MediaBrowserView& browser = view();
    tab()->setErrorMessage(QStringLiteral("Unreadable"));
    browserButtonTitled(*browser.panel(MediaBrowserContent::loadError), "Retry")->click();
    ASSERT_EQ(fixture.sourceSessions->reloads.size(), 1u);
    EXPECT_EQ(fixture.sourceSessions->reloads[0].tab, tab());

    tab()->setErrorMessage(std::nullopt);
    tab()->setSourceSelection(browserFolderSource());
    tab()->setConnectionState(
        kestrum::MediaEndpointConnectionState::disconnected(kestrum::MediaEndpointDisconnectionReason::unknown({})));
    browserButtonTitled(*browser.panel(MediaBrowserContent::sourceUnavailable), "Reconnect")->click();
    EXPECT_EQ(fixture.sourceSessions->reloads.size(), 2u);

    tab()->setConnectionState(kestrum::MediaEndpointConnectionState::connected());
    setBrowserTotal(*tab(), 3);
    tab()->setGridGroupingKey(GridGroupingKey::stack);
    browserButtonTitled(*browser.panel(MediaBrowserContent::noStacks), "Disable Grouping")->click();
    EXPECT_EQ(tab()->gridGroupingKey(), GridGroupingKey::none);
    EXPECT_EQ(browser.content(), MediaBrowserContent::noMatch);

    // "Select Folder…" takes Alt at the click; the picker opens afterwards.
    setBrowserTotal(*tab(), 0);
    QPushButton* selectFolder = browserButtonTitled(*browser.panel(MediaBrowserContent::emptyFolder), "Select Folder…");
    QTest::mouseClick(selectFolder, Qt::LeftButton, Qt::AltModifier);
    QTest::mouseClick(selectFolder, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(folderRequests.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return folderRequests.size() == 2; }, 5000));
    EXPECT_EQ(folderRequests[0].message, "Choose a folder to load recursively.");
    EXPECT_TRUE(folderRequests[0].includesSubfolders);
    EXPECT_EQ(folderRequests[1].message, "Choose a folder to load.");
    EXPECT_EQ(tab()->sourceSelection()->id, browserFolderSource().id) << "a cancelled picker leaves the tab as it was";
}

TEST_F(BrowserViewFixture, CloseTabClosesThisTabOrEmptiesTheLastOne)
{
    TabManager& tabs = state().tabManager();
    const std::shared_ptr<TabContext> other = tabs.addTab();
    MediaBrowserView browser(state(), other);
    other->setSourceSelection(browserFolderSource());
    other->setConnectionState(kestrum::MediaEndpointConnectionState::disconnected(
        kestrum::MediaEndpointDisconnectionReason::serverUnavailable()));
    const std::size_t before = tabs.tabs().size();
    browserButtonTitled(*browser.panel(MediaBrowserContent::sourceUnavailable), "Close Tab")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs.tabs().size() == before - 1; }, 5000));
    EXPECT_TRUE(std::none_of(tabs.tabs().begin(), tabs.tabs().end(), [&](const auto& tab) { return tab == other; }));
}

TEST_F(BrowserViewFixture, ClearAllFiltersKeepsSortAndNarrowingAndReprojects)
{
    test::FolderTab folder({"a.jpg", "b.jpg"});
    const std::shared_ptr<TabContext> tab = folder.tab;
    MediaBrowserView browser(state(), tab);
    kestrum::FilterConfig filter;
    filter.setPredicates({kestrum::FilterPredicate::flagged()}, QStringLiteral("toolbarFlag"));
    kestrum::CullableSortDescriptor sort;
    sort.key = kestrum::SortKey::fileName;
    sort.order = kestrum::SortOrder::descending;
    const std::unordered_set<kestrum::CullableRef> narrowing{folder.ref("a.jpg"), folder.ref("b.jpg")};
    tab->setCullableQuery(filter, sort, narrowing);
    tab->setIsFilterPresetPreviewActive(true);
    tab->setFilterPresetMatchedRefs({QStringLiteral("x")});
    tab->browserStore().setProjectedSnapshots({});
    tab->applyProjection();
    setBrowserTotal(*tab, 2);
    ASSERT_EQ(browser.content(), MediaBrowserContent::noMatch);

    browserButtonTitled(*browser.panel(MediaBrowserContent::noMatch), "Clear All Filters")->click();
    EXPECT_TRUE(tab->cullableQuery().filter.isEmpty());
    EXPECT_EQ(tab->cullableQuery().sort, sort);
    EXPECT_EQ(tab->cullableQuery().narrowingRefs, narrowing);
    EXPECT_FALSE(tab->isFilterPresetPreviewActive());
    EXPECT_TRUE(tab->filterPresetMatchedRefs().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.content() == MediaBrowserContent::grid; }, 10000));
    EXPECT_EQ(tab->browserStore().snapshot()->snapshots().size(), 2u);
}

// The workspace shows one browser view for the current tab and a fresh one
// for another tab, so the view's own state starts anew.
TEST(MediaBrowserViewInWorkspace, OneViewFollowsTheSelectedTab)
{
    test::AppStateFixture fixture;
    WorkspaceView workspace(fixture.state());
    TabManager& tabs = fixture.state().tabManager();
    const std::shared_ptr<TabContext> first = tabs.currentTab();
    QPointer<MediaBrowserView> firstView = workspace.browserView();
    ASSERT_TRUE(firstView);
    EXPECT_EQ(firstView->tab(), first);
    EXPECT_EQ(firstView->parentWidget()->objectName(), "browserArea");
    firstView->setSourceDropTargeted(true);

    const std::shared_ptr<TabContext> second = tabs.addTab();
    ASSERT_TRUE(workspace.browserView());
    EXPECT_EQ(workspace.browserView()->tab(), second);
    EXPECT_FALSE(firstView) << "the first tab's view is gone";
    EXPECT_FALSE(workspace.browserView()->isSourceDropTargeted());

    tabs.setSelectedTabID(first->id());
    ASSERT_TRUE(workspace.browserView());
    EXPECT_EQ(workspace.browserView()->tab(), first);
    EXPECT_FALSE(workspace.browserView()->isSourceDropTargeted());
    EXPECT_EQ(workspace.browserView()->content(), MediaBrowserContent::noSource);
}
