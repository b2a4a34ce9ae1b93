#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/model/ScopedURL.h"
#include "app/browser/BrowserStore.h"
#include "app/shell/AppPresentationState.h"
#include "app/shell/WorkspacePreferences.h"
#include "app/state/AppState.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/TabItems.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

namespace {

void givePendingAssignments(TabContext& tab, int count)
{
    QHash<kestrum::CullableRef, PendingBinAssignment> assignments;
    for (int index = 0; index < count; ++index)
        assignments.insert(test::tabItem(QStringLiteral("pending%1").arg(index)).cullable.ref,
                           PendingBinAssignment{QUuid::createUuid(), QUuid::createUuid()});
    tab.setPendingBinAssignments(assignments);
}

MediaSourceSelection folderSelection(const QString& path, bool isRecursive = false,
                                     std::shared_ptr<const kestrum::ScopedURL> root = nullptr)
{
    MediaSourceSelection selection;
    selection.id = QStringLiteral("filesystem:%1:recursive=%2").arg(path, isRecursive ? "true" : "false");
    selection.title = path.section(u'/', -1);
    selection.displayPath = path;
    selection.source = MediaSourceSelection::Filesystem{QUrl::fromLocalFile(path), std::move(root), isRecursive};
    return selection;
}

MediaSourceSelection albumSelection()
{
    MediaSourceSelection selection;
    selection.id = QStringLiteral("applePhotos:all");
    selection.title = QStringLiteral("All Photos");
    selection.source = MediaSourceSelection::ApplePhotos{};
    return selection;
}

// An item whose one file lies at `path`.
kestrum::SessionCullable fileItem(const QString& name, const QString& path)
{
    kestrum::SessionCullable item = test::tabItem(name);
    item.cullable.assets.push_back(
        kestrum::MediaAsset(kestrum::MediaAssetRef{item.cullable.ref.endpointID, QUrl::fromLocalFile(path).toString()},
                            kestrum::MediaAssetKind::processed, name + QStringLiteral(".jpg")));
    return item;
}

void showFileItems(TabContext& tab, const std::vector<kestrum::SessionCullable>& items, const QString& selected)
{
    tab.browserStore().replaceSourceSnapshots(items);
    tab.browserStore().setProjectedSnapshots(items);
    tab.applyProjection();
    tab.selectRawRefs({selected}, selected);
}

QSet<QString> selectedRefs(const TabContext& tab)
{
    QSet<QString> refs;
    for (const auto& item : tab.browserStore().selectedSnapshotsCache())
        refs.insert(item.cullable.ref.rawValue);
    return refs;
}

void processEvents()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

} // namespace

// The context is a snapshot of the state's references at the moment it is
// built.
TEST(SourceContext, CarriesTheStateReferencesAsTheyAreNow)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.workspacePreferences().setAutomaticFileWatchingEnabled(false);
    const auto context = state.makeSourceContext();
    EXPECT_EQ(context.tabManager.data(), &state.tabManager());
    EXPECT_EQ(context.sourceSidebarState.get(), &state.sourceSidebarState());
    EXPECT_FALSE(context.dependencies.persistenceStore) << "no store before the database is open";
    EXPECT_FALSE(context.dependencies.metadataOverlayStore);
    EXPECT_EQ(context.dependencies.activityLog, state.mediaActivityLog());
    EXPECT_FALSE(context.sessionContext.automaticFileWatchingEnabled);
    state.workspacePreferences().setAutomaticFileWatchingEnabled(true);
    EXPECT_TRUE(state.makeSourceContext().sessionContext.automaticFileWatchingEnabled);
}

TEST(SourceContext, SessionCallbacksReachTheVellosetCoordinatorAndTheFullView)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    fixture.fullView->setPresented(true);
    fixture.fullView->setScope(FullViewScope{tab->id(), std::nullopt, std::nullopt});
    const auto context = state.makeSourceContext();
    context.sessionContext.scheduleVellosetPublish(tab);
    context.sessionContext.reconcilePresentedFullView(tab);
    ASSERT_EQ(fixture.velloset->calls.size(), 1u);
    EXPECT_EQ(fixture.velloset->calls[0].tab, tab);
    ASSERT_EQ(fixture.fullView->reconciledTabs.size(), 1u);
    EXPECT_EQ(fixture.fullView->reconciledTabs[0], tab);
}

TEST(SourceContext, ReplacementAsksThePendingBinQuestionWithDiscardAndOpen)
{
    struct Case {
        const char* name;
        int pending;
        std::optional<int> button; // none: no alert expected
        bool expectedAnswer;
        bool assignmentsKept;
    };
    const Case cases[] = {
        {"no pending assignments", 0, std::nullopt, true, true},
        {"cancel keeps the source and the assignments", 2, 2, false, true},
        {"discard and open", 2, 1, true, false},
        {"review transfers", 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateFixture fixture;
        AppState& state = fixture.state();
        const auto tab = state.tabManager().currentTab();
        givePendingAssignments(*tab, c.pending);
        if (c.button)
            fixture.alerts->script({*c.button});
        std::optional<bool> answer;
        state.makeSourceContext().confirmSourceReplacement(tab, [&](bool allowed) { answer = allowed; });
        EXPECT_EQ(answer, c.expectedAnswer);
        ASSERT_EQ(fixture.alerts->requests.size(), c.button ? 1u : 0u);
        if (c.button) {
            EXPECT_EQ(fixture.alerts->requests[0].buttons.value(1), QStringLiteral("Discard and Open"));
        }
        EXPECT_EQ(tab->pendingBinAssignments().size(), c.assignmentsKept ? c.pending : 0);
    }
}

TEST(SourceContext, CallbacksDoNothingOnceTheStateIsGone)
{
    AppStateFixture fixture;
    const auto context = fixture.state().makeSourceContext();
    const auto tab = TabContext::create();
    givePendingAssignments(*tab, 1);
    fixture.destroyState();
    std::optional<bool> answer;
    context.confirmSourceReplacement(tab, [&](bool allowed) { answer = allowed; });
    EXPECT_EQ(answer, false);
    context.requestGridFocus();
    bool done = false;
    context.requestSourceOpening(folderSelection("/photos"), false, std::nullopt, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(fixture.sourceSessions->openings.empty());
    EXPECT_TRUE(fixture.alerts->requests.empty());
}

TEST(SourceContext, GridFocusIsRequestedWithoutCentring)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.requestGridFocus(true);
    const qint64 before = state.gridFocusRequestID();
    state.makeSourceContext().requestGridFocus();
    EXPECT_EQ(state.gridFocusRequestID(), before + 1);
    EXPECT_FALSE(state.centersGridSelectionOnFocus());
}

// The guarded opening: unsaved IPTC edits defer it to the editor's handler.
TEST(SourceContext, UnsavedIPTCEditsGuardTheOpening)
{
    enum class Handler { none, proceeds, cancels };
    struct Case {
        const char* name;
        bool unsaved;
        Handler handler;
        bool opensAtOnce;
        bool opensLater;
    };
    const Case cases[] = {
        {"no unsaved edits", false, Handler::cancels, true, true},
        {"unsaved edits, the editor cancels", true, Handler::cancels, false, false},
        {"unsaved edits, the editor lets it go on", true, Handler::proceeds, false, true},
        {"unsaved edits without a navigation handler", true, Handler::none, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateFixture fixture;
        AppState& state = fixture.state();
        state.setIPTCHasUnsavedChanges([unsaved = c.unsaved] { return unsaved; });
        int handlerCalls = 0;
        if (c.handler != Handler::none)
            state.setIPTCNavigationHandler([&handlerCalls, handler = c.handler](std::function<void()> proceed) {
                ++handlerCalls;
                if (handler == Handler::proceeds)
                    proceed();
                return true;
            });
        bool returned = false;
        state.makeSourceContext().requestSourceOpening(folderSelection("/photos"), true, std::nullopt,
                                                       [&] { returned = true; });
        EXPECT_TRUE(returned) << "the request never waits for a deferred opening";
        EXPECT_EQ(fixture.sourceSessions->openings.size(), c.opensAtOnce ? 1u : 0u);
        processEvents();
        ASSERT_EQ(fixture.sourceSessions->openings.size(), c.opensLater ? 1u : 0u);
        if (c.opensLater) {
            EXPECT_EQ(fixture.sourceSessions->openings[0].selection.id,
                      QStringLiteral("filesystem:/photos:recursive=false"));
            EXPECT_TRUE(fixture.sourceSessions->openings[0].inNewTab);
        }
        EXPECT_EQ(handlerCalls, c.unsaved && c.handler != Handler::none ? 1 : 0);
    }
}

TEST(SourceContext, FileWatchingChangesReachTheOpenTabs)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.tabManager().addTab();
    state.workspacePreferences().setAutomaticFileWatchingEnabled(false);
    state.applyAutomaticFileWatchingToOpenTabs();
    ASSERT_EQ(fixture.sourceSessions->fileWatchings.size(), 1u);
    const auto& call = fixture.sourceSessions->fileWatchings[0];
    EXPECT_FALSE(call.enabled);
    EXPECT_FALSE(call.context.automaticFileWatchingEnabled);
    EXPECT_EQ(call.tabs, state.tabManager().tabs());
}

// Sources handed to ingest: folders only, each path once, a subfolder under
// its saved folder's bookmark.
TEST(AddSourcesToIngest, CollectsEachFolderOnceInOrder)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto root = std::make_shared<const kestrum::ScopedURL>(QUrl::fromLocalFile("/saved"), QByteArray("bookmark"),
                                                                 true, QUrl::fromLocalFile("/saved"),
                                                                 kestrum::ScopedURL::AccessMode::securityScoped);
    const std::vector<MediaSourceSelection> selections = {
        albumSelection(), folderSelection("/saved/shoot/../day1", false, root), folderSelection("/other"),
        folderSelection("/saved/day1", true, root)};
    ASSERT_TRUE(state.addSourcesToIngest(selections));
    const auto& request = state.presentationState().ingestSourcesRequest();
    ASSERT_TRUE(request);
    ASSERT_EQ(request->sources.size(), 2u);
    EXPECT_EQ(request->sources[0]->url(), QUrl::fromLocalFile("/saved/day1"));
    EXPECT_EQ(request->sources[0]->bookmarkData(), QByteArray("bookmark"));
    EXPECT_TRUE(request->sources[0]->isBookmarkDataStale());
    EXPECT_EQ(request->sources[0]->securityScopedAccessURL(), QUrl::fromLocalFile("/saved"));
    EXPECT_EQ(request->sources[0]->accessMode(), kestrum::ScopedURL::AccessMode::securityScoped);
    EXPECT_EQ(request->sources[1]->url(), QUrl::fromLocalFile("/other"));
    // An equal list is a new request.
    const QUuid firstID = request->id;
    ASSERT_TRUE(state.addSourcesToIngest(selections));
    EXPECT_NE(state.presentationState().ingestSourcesRequest()->id, firstID);
}

TEST(AddSourcesToIngest, PublishesNothingWithoutFolders)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    EXPECT_FALSE(state.addSourcesToIngest({albumSelection()}));
    EXPECT_FALSE(state.addSourcesToIngest({}));
    EXPECT_FALSE(state.presentationState().ingestSourcesRequest());
}

TEST(OpenSidebarNodes, OpensInANewTaskWithTheRequestUnchanged)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.openSidebarNodes({"applePhotos:album:1", "applePhotos:album:2"}, SourceSidebarNodeKind::applePhotos, false,
                           false, FTPSourceOpenMode::browseAndWatch);
    EXPECT_TRUE(fixture.sourceSessions->sidebarOpenings.empty()) << "returns at once";
    processEvents();
    ASSERT_EQ(fixture.sourceSessions->sidebarOpenings.size(), 1u);
    const auto& opening = fixture.sourceSessions->sidebarOpenings[0];
    EXPECT_EQ(opening.nodeIDs, QStringList({"applePhotos:album:1", "applePhotos:album:2"}));
    EXPECT_EQ(opening.kind, SourceSidebarNodeKind::applePhotos);
    EXPECT_EQ(opening.includeSubfolders, false);
    EXPECT_EQ(opening.context.tabManager.data(), &state.tabManager());
}

TEST(RemotePhotosChanges, RefreshThePhotosTabsInANewTaskWhileTheStateLives)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.handleApplePhotosMetadataRemoteChanges({"asset-1"});
    EXPECT_TRUE(fixture.sourceSessions->photosRefreshes.empty());
    processEvents();
    ASSERT_EQ(fixture.sourceSessions->photosRefreshes.size(), 1u);
    EXPECT_EQ(fixture.sourceSessions->photosRefreshes[0].rawRefs, QSet<QString>({"asset-1"}));
    EXPECT_EQ(fixture.sourceSessions->photosRefreshes[0].tabs, state.tabManager().tabs());

    state.handleApplePhotosMetadataRemoteChanges({"asset-2"});
    fixture.destroyState();
    processEvents();
    EXPECT_EQ(fixture.sourceSessions->photosRefreshes.size(), 1u) << "a change after the state went does nothing";
}

// Opening with a file to reveal.
class OpenSourceReveal : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = &fixture.state();
        tab = state->tabManager().currentTab();
        // Files are revealed only in a folder tab with a session.
        const MediaSourceRuntimeContext runtime =
            SourceSessionCoordinator().makeRuntimeContext(folderSelection("/photos"), {});
        tab->setSourceContext(runtime);
        tab->setMediaSession(runtime.session);
        showFileItems(*tab, {fileItem("a", "/photos/a.jpg"), fileItem("b", "/photos/b.jpg")}, "a");
        fixture.sourceSessions->openedTab = tab;
    }

    AppStateFixture fixture;
    AppState* state = nullptr;
    std::shared_ptr<TabContext> tab;
};

TEST_F(OpenSourceReveal, ShowsTheFileSelectedInTheFullViewAndFocusesTheGrid)
{
    fixture.fullView->present(tab, tab->browserStore().snapshot()->snapshots()[0], QStringLiteral("a"));
    const qint64 focusBefore = state->gridFocusRequestID();
    bool done = false;
    state->openSource(folderSelection("/photos"), false, QUrl::fromLocalFile("/photos/x/../b.jpg"),
                      [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(selectedRefs(*tab), QSet<QString>({"b"}));
    EXPECT_EQ(tab->focusedPresentation()->id, QStringLiteral("b"));
    ASSERT_TRUE(fixture.fullView->isPresented());
    EXPECT_EQ(fixture.fullView->scope()->focusedRef->rawValue, QStringLiteral("b"));
    EXPECT_EQ(fixture.fullView->scope()->focusedPresentationID, QStringLiteral("b"));
    EXPECT_GT(state->gridFocusRequestID(), focusBefore);
    EXPECT_TRUE(state->centersGridSelectionOnFocus());
}

TEST_F(OpenSourceReveal, RevealsNothingInATabThatIsNotInFront)
{
    state->tabManager().addTab();
    state->openSource(folderSelection("/photos"), false, QUrl::fromLocalFile("/photos/b.jpg"));
    EXPECT_EQ(selectedRefs(*tab), QSet<QString>({"a"}));
    EXPECT_FALSE(fixture.fullView->isPresented());
}

TEST_F(OpenSourceReveal, AFileThatIsNotShownLeavesSelectionAndFullViewAlone)
{
    fixture.fullView->present(tab, tab->browserStore().snapshot()->snapshots()[0], QStringLiteral("a"));
    state->openSource(folderSelection("/photos"), false, QUrl::fromLocalFile("/photos/missing.jpg"));
    EXPECT_EQ(selectedRefs(*tab), QSet<QString>({"a"}));
    ASSERT_TRUE(fixture.fullView->isPresented());
    EXPECT_EQ(fixture.fullView->scope()->focusedRef->rawValue, QStringLiteral("a"));
}

TEST_F(OpenSourceReveal, NoTabOrNoFileRevealsNothing)
{
    fixture.sourceSessions->openedTab = nullptr;
    state->openSource(folderSelection("/photos"), true, QUrl::fromLocalFile("/photos/b.jpg"));
    fixture.sourceSessions->openedTab = tab;
    state->openSource(folderSelection("/photos"), true, std::nullopt);
    EXPECT_EQ(fixture.sourceSessions->openings.size(), 2u);
    EXPECT_EQ(selectedRefs(*tab), QSet<QString>({"a"}));
    EXPECT_FALSE(fixture.fullView->isPresented());
}

// The user's reload asks before pending bin assignments go; the plain
// reload never drops them.
TEST(ReloadTab, AsksBeforePendingAssignmentsAreDropped)
{
    struct Case {
        const char* name;
        int pending;
        std::optional<int> button;
        bool reloads;
        int pendingAfter;
    };
    const Case cases[] = {
        {"nothing pending reloads at once", 0, std::nullopt, true, 0},
        {"cancel keeps everything", 3, 2, false, 3},
        {"discard and reload", 3, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateFixture fixture;
        AppState& state = fixture.state();
        const auto tab = state.tabManager().currentTab();
        givePendingAssignments(*tab, c.pending);
        if (c.button)
            fixture.alerts->script({*c.button});
        bool done = false;
        state.reloadTab(tab, [&] { done = true; });
        EXPECT_TRUE(done);
        ASSERT_EQ(fixture.alerts->requests.size(), c.button ? 1u : 0u);
        if (c.button) {
            EXPECT_EQ(fixture.alerts->requests[0].buttons.value(1), QStringLiteral("Discard and Reload"));
        }
        ASSERT_EQ(fixture.sourceSessions->reloads.size(), c.reloads ? 1u : 0u);
        if (c.reloads) {
            EXPECT_EQ(fixture.sourceSessions->reloads[0].tab, tab);
        }
        EXPECT_EQ(tab->pendingBinAssignments().size(), c.pendingAfter);
    }
}

TEST(ReloadTab, ThePlainReloadKeepsPendingAssignmentsWithoutAsking)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    givePendingAssignments(*tab, 2);
    const qint64 version = tab->pendingBinAssignmentVersion();
    state.workspacePreferences().setAutomaticFileWatchingEnabled(false);
    state.reloadTabSource(tab);
    EXPECT_TRUE(fixture.alerts->requests.empty());
    ASSERT_EQ(fixture.sourceSessions->reloads.size(), 1u);
    EXPECT_FALSE(fixture.sourceSessions->reloads[0].context.automaticFileWatchingEnabled);
    EXPECT_EQ(tab->pendingBinAssignments().size(), 2);
    EXPECT_EQ(tab->pendingBinAssignmentVersion(), version);
}
