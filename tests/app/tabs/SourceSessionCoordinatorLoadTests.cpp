#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/session/MediaSession.h"
#include "app/tabs/FolderScopedURL.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/VantrelStore.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/records/FTPServerRecord.h"
#include "persistence/stores/FTPServerStore.h"
#include "persistence/stores/RecentCullFolderStore.h"
#include "tests/app/support/SourceSessionFixture.h"

#include <QSignalSpy>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <future>

using namespace vantrel;
using vantrel::test::shownItemCount;
using vantrel::test::SourceSessionFixture;

namespace {

// Collects what a load hands to its callers.
struct LoadOutcomes {
    int finished = 0;
    std::vector<std::shared_ptr<TabContext>> opened;
};

MediaSourceSelection ftpSelectionOfServer(const QUuid& serverID)
{
    MediaSourceSelection selection;
    selection.id = QStringLiteral("ftp:%1:/shoots:browseAndWatch").arg(serverID.toString(QUuid::WithoutBraces));
    selection.title = QStringLiteral("Studio");
    selection.displayPath = QStringLiteral("/shoots");
    selection.source = MediaSourceSelection::FTP{serverID, QStringLiteral("/shoots")};
    return selection;
}

// A folder endpoint whose look at its roots' file systems stalls, as on a
// dead network mount, until the test releases it (or, so that a stall on the
// GUI thread ends the test instead of hanging it, a few seconds passed).
class StallingDetectionEndpoint final : public kestrum::FilesystemEndpoint {
public:
    struct Gate {
        std::shared_future<void> released;
        std::atomic<int> asked{0};
        std::atomic<bool> timedOut{false};
    };

    StallingDetectionEndpoint(Roots roots, std::shared_ptr<Gate> gate)
        : FilesystemEndpoint(std::move(roots), false), gate_(std::move(gate))
    {
    }

    kestrum::MediaEndpointCapabilities capabilities() const override
    {
        stall();
        return FilesystemEndpoint::capabilities();
    }
    bool isNetworkBacked() const override
    {
        stall();
        return FilesystemEndpoint::isNetworkBacked();
    }

private:
    void stall() const
    {
        ++gate_->asked;
        if (gate_->released.wait_for(std::chrono::seconds(3)) != std::future_status::ready)
            gate_->timedOut = true;
    }

    std::shared_ptr<Gate> gate_;
};

} // namespace

// Opening a folder whose mount stalls keeps the window responsive: the
// endpoint and its session are built in the background, the event loop
// turns meanwhile, and the folder opens once the mount answers.
TEST(SourceSessionLoad, AFolderWhoseMountStallsOpensWhileTheEventLoopTurns)
{
    SourceSessionFixture f;
    std::promise<void> release;
    auto gate = std::make_shared<StallingDetectionEndpoint::Gate>();
    gate->released = release.get_future().share();
    f.coordinator.setRuntimeContextFactory([gate](const MediaSourceSelection& selection,
                                                  const SourceSessionCoordinator::SourceDependencies& dependencies) {
        const auto& folder = std::get<MediaSourceSelection::Filesystem>(selection.source);
        auto endpoint = std::make_shared<StallingDetectionEndpoint>(
            kestrum::FilesystemEndpoint::Roots{rescopedFolderURL(folder)}, gate);
        auto session = kestrum::MediaSession::create(endpoint, dependencies.activityLog);
        return MediaSourceRuntimeContext{selection, std::move(endpoint), std::move(session)};
    });
    const auto selection = f.folder("Share", {"a.jpg", "b.jpg"});
    const auto tab = f.tabManager.currentTab();

    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    bool done = false;
    std::shared_ptr<TabContext> opened;
    f.coordinator.openSelection(selection, false, f.context, [&](std::shared_ptr<TabContext> shown) {
        opened = std::move(shown);
        done = true;
    });
    // While the mount stalls the timer keeps ticking and the tab shows the
    // load without a session yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->asked > 0; }, 10000));
    const int ticksWhenAsked = ticks;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= ticksWhenAsked + 5; }, 10000));
    EXPECT_FALSE(done);
    EXPECT_TRUE(tab->isLoading());
    EXPECT_EQ(tab->sourceSelection()->id, selection.id);
    EXPECT_FALSE(tab->mediaSession());

    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_FALSE(gate->timedOut) << "the stall was waited out on the GUI thread";
    EXPECT_EQ(opened, tab);
    ASSERT_TRUE(tab->mediaSession());
    EXPECT_EQ(tab->mediaSession()->endpoint(), tab->sourceContext()->endpoint);
    EXPECT_EQ(shownItemCount(*tab), 2);
    EXPECT_FALSE(tab->isLoading());
}

// Two openings of one folder in the same turn share one load and one session.
TEST(SourceSessionLoad, OpeningTheSameFolderTwiceJoinsTheRunningLoad)
{
    SourceSessionFixture f;
    const auto selection = f.folder("Shoot", {"a.jpg", "b.jpg"});
    const auto tab = f.tabManager.currentTab();
    int installedSessions = 0;
    QObject::connect(tab.get(), &TabContext::mediaSessionChanged, [&] {
        if (tab->mediaSession())
            ++installedSessions;
    });
    LoadOutcomes outcomes;
    auto record = [&](std::shared_ptr<TabContext> opened) {
        outcomes.opened.push_back(std::move(opened));
        ++outcomes.finished;
    };
    f.coordinator.openSelection(selection, false, f.context, record);
    f.coordinator.openSelection(selection, false, f.context, record);
    EXPECT_TRUE(f.coordinator.hasSourceLoad(tab->id()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.finished == 2; }, 15000));
    EXPECT_EQ(outcomes.opened, (std::vector<std::shared_ptr<TabContext>>{tab, tab}));
    EXPECT_EQ(installedSessions, 1) << "one load installed one session";
    EXPECT_EQ(shownItemCount(*tab), 2);
    EXPECT_FALSE(f.coordinator.hasSourceLoad(tab->id())) << "the finished load leaves the table";
}

// A load of another selection cancels the running one; the first caller
// still resumes, the tab ends on the second source and the newer entry
// stays registered until its own end.
TEST(SourceSessionLoad, ALoadOfAnotherSelectionSupersedesTheRunningOne)
{
    SourceSessionFixture f;
    const auto first = f.folder("First", {"a.jpg"});
    const auto second = f.folder("Second", {"b.jpg", "c.jpg", "d.jpg"});
    const auto tab = f.tabManager.currentTab();
    int firstDone = 0;
    int secondDone = 0;
    f.coordinator.startSourceLoad(first, tab, f.context, [&] { ++firstDone; });
    f.coordinator.startSourceLoad(second, tab, f.context, [&] {
        ++secondDone;
        EXPECT_EQ(firstDone, 1) << "the cancelled load ended first";
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondDone == 1; }, 15000));
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(tab->sourceSelection()->id, second.id);
    EXPECT_EQ(shownItemCount(*tab), 3);
    EXPECT_FALSE(tab->isLoading());
    EXPECT_FALSE(f.coordinator.hasSourceLoad(tab->id()));
}

// A folder that cannot be read shows the read failure in the tab, which
// keeps its selection and session.
TEST(SourceSessionLoad, AnUnreadableFolderShowsTheFailureInTheTab)
{
    SourceSessionFixture f;
    const auto missing =
        f.coordinator.makeFolderSelection(QUrl::fromLocalFile(f.root.filePath("Gone")), std::nullopt, false);
    EXPECT_FALSE(f.open(missing));
    const auto tab = f.tabManager.currentTab();
    ASSERT_TRUE(tab->errorMessage());
    EXPECT_FALSE(tab->errorMessage()->isEmpty());
    EXPECT_FALSE(tab->isLoading());
    EXPECT_EQ(tab->sourceSelection()->id, missing.id);
    EXPECT_TRUE(tab->mediaSession());
    EXPECT_EQ(f.gridFocusRequests, 0);
}

// Declining the replacement keeps the shown folder but cancels a load that
// was running for the tab.
TEST(SourceSessionLoad, DecliningTheReplacementCancelsTheRunningLoad)
{
    SourceSessionFixture f;
    const auto tab = f.open(f.folder("Shown", {"a.jpg"}));
    ASSERT_TRUE(tab);
    const auto session = tab->mediaSession();
    f.allowsReplacement = false;
    int done = 0;
    f.coordinator.startSourceLoad(f.folder("Running", {"b.jpg"}), tab, f.context, [&] { ++done; });
    f.coordinator.startSourceLoad(f.folder("Declined", {"c.jpg"}), tab, f.context, [&] { ++done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 2; }, 15000));
    EXPECT_EQ(f.replacementQuestions, 1) << "the cancelled load never asked";
    EXPECT_EQ(tab->mediaSession(), session);
    EXPECT_EQ(tab->sourceSelection()->displayPath, QDir::cleanPath(f.root.filePath("Shown")));
    EXPECT_EQ(shownItemCount(*tab), 1);
}

// Sources without an endpoint here, and FTP servers that are not saved, end
// in the tab's failure states instead of loading.
TEST(SourceSessionLoad, RuntimeContextFailuresByKind)
{
    SourceSessionFixture f;
    const persistence::VantrelStore store(persistence::VantrelDatabase::openInMemory(), f.preferences);
    persistence::FTPServerRecord server;
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("Studio");
    server.protocolRaw = QStringLiteral("FTP");
    server.host = QStringLiteral("127.0.0.1");
    server.username = QStringLiteral("photographer");
    server.basePath = QStringLiteral("/");
    server.createdDate = server.modifiedDate = QDateTime::currentDateTimeUtc();
    store.ftpServers->add(server);
    ASSERT_EQ(store.ftpServers->servers().size(), 1u);

    // A deleted server: disconnected (root unavailable), no text, selection kept.
    f.context.dependencies.persistenceStore = store;
    const auto deleted = ftpSelectionOfServer(QUuid::createUuid());
    auto tab = f.open(deleted);
    ASSERT_EQ(tab, f.tabManager.currentTab()) << "the tab shows the selection, without items";
    EXPECT_EQ(tab->connectionState(), kestrum::MediaEndpointConnectionState::disconnected(
                                          kestrum::MediaEndpointDisconnectionReason::rootUnavailable()));
    EXPECT_FALSE(tab->errorMessage());
    EXPECT_FALSE(tab->isLoading());
    EXPECT_EQ(tab->sourceSelection()->id, deleted.id);

    // No database yet: the same.
    f.context.dependencies.persistenceStore.reset();
    tab = f.open(ftpSelectionOfServer(server.id), true);
    ASSERT_EQ(f.tabManager.tabs().size(), 2u);
    EXPECT_EQ(f.tabManager.currentTab()->connectionState().kind(),
              kestrum::MediaEndpointConnectionState::Kind::disconnected);

    // A saved server whose endpoint cannot be built: the current tab is
    // emptied and shows why.
    f.context.dependencies.persistenceStore = store;
    EXPECT_FALSE(f.open(ftpSelectionOfServer(server.id)));
    tab = f.tabManager.currentTab();
    EXPECT_EQ(tab->errorMessage(), QStringLiteral("This kind of source cannot be opened yet."));
    EXPECT_FALSE(tab->sourceSelection());
    EXPECT_FALSE(tab->isLoading());

    // A camera that is gone: the same message, never a running load.
    MediaSourceSelection camera;
    camera.id = QStringLiteral("camera:usb-1");
    camera.title = QStringLiteral("Camera");
    camera.source = MediaSourceSelection::Camera{};
    EXPECT_FALSE(f.open(camera));
    EXPECT_EQ(f.tabManager.currentTab()->errorMessage(), QStringLiteral("This kind of source cannot be opened yet."));
    EXPECT_FALSE(f.coordinator.hasSourceLoad(f.tabManager.currentTab()->id()));
}

// A restored tab holds its selection without a session until it is shown.
TEST(SourceSessionLoad, TheSelectedTabLoadsItsSourceOnDemand)
{
    SourceSessionFixture f;
    const auto selection = f.folder("Restored", {"a.jpg", "b.jpg"});
    const auto tab = f.tabManager.currentTab();
    tab->setSourceSelection(selection);
    bool done = false;
    f.coordinator.loadSelectedTabSourceIfNeeded(f.context, [&] { done = true; });
    EXPECT_TRUE(f.coordinator.hasSourceLoad(tab->id()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_EQ(shownItemCount(*tab), 2);
    EXPECT_EQ(f.replacementQuestions, 1) << "a tab with a selection asks before it is replaced";
    EXPECT_EQ(f.gridFocusRequests, 1);

    // A tab that is loading, or already shows its source, is left alone.
    const auto session = tab->mediaSession();
    done = false;
    f.coordinator.loadSelectedTabSourceIfNeeded(f.context, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(tab->mediaSession(), session);
    tab->setMediaSession(nullptr);
    tab->setIsLoading(true);
    done = false;
    f.coordinator.loadSelectedTabSourceIfNeeded(f.context, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(f.coordinator.hasSourceLoad(tab->id()));
}

// The target tab: a lone empty tab is reused, a new tab is added only when
// asked for, otherwise the current tab.
TEST(SourceSessionLoad, TargetTabTable)
{
    struct Case {
        const char* name;
        int tabs;
        bool firstShowsSource;
        int selected;
        bool inNewTab;
        int expectedCount;
        int expectedIndex;
    };
    const Case cases[] = {
        {"lone empty tab, new tab asked", 1, false, 0, true, 1, 0},
        {"lone empty tab, current", 1, false, 0, false, 1, 0},
        {"lone tab with a source, new tab asked", 1, true, 0, true, 2, 1},
        {"lone tab with a source, current", 1, true, 0, false, 1, 0},
        {"three tabs, the second selected", 3, false, 1, false, 3, 1},
        {"three tabs, new tab asked", 3, false, 1, true, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabManager manager;
        while (int(manager.tabs().size()) < c.tabs)
            manager.addTab();
        if (c.firstShowsSource) {
            MediaSourceSelection shown;
            shown.id = QStringLiteral("filesystem:/Shoot:recursive=false");
            manager.tabs().front()->setSourceSelection(shown);
        }
        manager.setSelectedTabID(manager.tabs()[size_t(c.selected)]->id());
        const auto target = SourceSessionCoordinator::resolveTargetTab(c.inNewTab, manager);
        ASSERT_EQ(int(manager.tabs().size()), c.expectedCount);
        EXPECT_EQ(target, manager.tabs()[size_t(c.expectedIndex)]);
        EXPECT_EQ(manager.currentTab(), target);
    }
}

// Clearing a tab empties its source and state but keeps its view settings.
TEST(SourceSessionLoad, ClearingASourceKeepsTheViewSettings)
{
    SourceSessionFixture f;
    const auto tab = f.open(f.folder("Shoot", {"a.jpg"}));
    ASSERT_TRUE(tab);
    tab->setBrowserViewMode(BrowserViewMode::list);
    const kestrum::CullableQuery query = tab->cullableQuery();
    tab->setConnectionState(kestrum::MediaEndpointConnectionState::disconnected(
        kestrum::MediaEndpointDisconnectionReason::networkUnavailable()));
    tab->setHydrationProgress(HydrationProgress{QStringLiteral("Loading metadata"), 1, 2});
    tab->clearSource();
    EXPECT_FALSE(tab->sourceSelection());
    EXPECT_FALSE(tab->sourceContext());
    EXPECT_FALSE(tab->mediaSession());
    EXPECT_EQ(shownItemCount(*tab), 0);
    EXPECT_TRUE(tab->browserStore().sourceSnapshots().empty());
    EXPECT_EQ(tab->statistics(), kestrum::MediaStatistics{});
    EXPECT_EQ(tab->connectionState(), kestrum::MediaEndpointConnectionState::connected());
    EXPECT_FALSE(tab->hydrationProgress());
    EXPECT_TRUE(tab->containerNodes().empty());
    EXPECT_EQ(tab->browserViewMode(), BrowserViewMode::list);
    EXPECT_EQ(tab->cullableQuery(), query);
}

// A folder that opened is remembered; one that a later opening replaced,
// or that shows disconnected, is not.
TEST(SourceSessionLoad, RecentFoldersRecordOnlyFoldersStillShownAndConnected)
{
    SourceSessionFixture f;
    const persistence::VantrelStore store(persistence::VantrelDatabase::openInMemory(), f.preferences);
    f.context.dependencies.persistenceStore = store;
    const auto shoot = f.folder("Shoot", {"a.jpg"});
    const auto tab = f.open(shoot);
    ASSERT_TRUE(tab);
    ASSERT_EQ(store.recentCullFolders->recentFolders().size(), 1u);
    EXPECT_EQ(store.recentCullFolders->recentFolders().front().path, QDir::cleanPath(f.root.filePath("Shoot")));

    const auto other = f.folder("Other", {});
    SourceSessionCoordinator::recordRecentFolderIfLoaded(other, *tab, f.context.dependencies);
    tab->setConnectionState(kestrum::MediaEndpointConnectionState::disconnected(
        kestrum::MediaEndpointDisconnectionReason::rootUnavailable()));
    SourceSessionCoordinator::recordRecentFolderIfLoaded(shoot, *tab, f.context.dependencies);
    EXPECT_EQ(store.recentCullFolders->recentFolders().size(), 1u);
}
