#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/model/ScopedURLBookmarkError.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserStore.h"
#include "app/rename/RenameActionCoordinator.h"
#include "app/shell/AppPresentationState.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/transfer/CullableTransferCoordinator.h"
#include "persistence/records/BookmarkRecord.h"
#include "persistence/records/NetworkLocationRecord.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/TabItems.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

namespace {

class CapableTestEndpoint final : public kestrum::test::FakeMediaEndpoint {
public:
    CapableTestEndpoint(kestrum::MediaEndpointKind kind, kestrum::MediaEndpointCapabilities capabilities)
        : FakeMediaEndpoint(kestrum::MediaEndpointID{"capable"}, kind), capabilities_(capabilities)
    {
    }
    kestrum::MediaEndpointCapabilities capabilities() const override { return capabilities_; }

private:
    kestrum::MediaEndpointCapabilities capabilities_;
};

void openSource(TabContext& tab, std::shared_ptr<kestrum::MediaEndpoint> endpoint,
                std::shared_ptr<kestrum::MediaSession> session = nullptr)
{
    const MediaSourceSelection selection{QStringLiteral("test"), QStringLiteral("test"), QStringLiteral("/test"),
                                         MediaSourceSelection::Filesystem{}};
    tab.setSourceContext(MediaSourceRuntimeContext{selection, std::move(endpoint), session});
    if (session)
        tab.setMediaSession(session);
}

class RecordingRenameCoordinator final : public RenameActionCoordinator {
public:
    bool canRename(const std::vector<kestrum::SessionCullable>& items,
                   const std::shared_ptr<TabContext>&) const override
    {
        return renames && !items.empty();
    }
    void rename(const std::vector<kestrum::RenameRequest>& requests, const std::shared_ptr<TabContext>& tab,
                RenameCallbacks callbacks, RenameDone done) override
    {
        calls.push_back(requests);
        renamingWhileRunning = tab->isRenaming();
        lastCallbacks = std::move(callbacks);
        done(std::nullopt);
    }
    bool renames = true;
    std::vector<std::vector<kestrum::RenameRequest>> calls;
    bool renamingWhileRunning = false;
    RenameCallbacks lastCallbacks;
};

} // namespace

TEST(AppStateIngest, FoldersBecomeOneRequestEachPathOnce)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    QDir().mkpath(fixture.folder.filePath("card/DCIM"));
    QDir().mkpath(fixture.folder.filePath("shoot"));
    const QString card = fixture.folder.filePath("card");
    QSignalSpy published(&state.presentationState(), &AppPresentationState::ingestSourcesRequestChanged);

    EXPECT_FALSE(state.addFoldersToIngest({}));
    EXPECT_EQ(published.count(), 0);

    ASSERT_TRUE(state.addFoldersToIngest({QUrl::fromLocalFile(fixture.folder.filePath("shoot")),
                                          QUrl::fromLocalFile(card + "/DCIM/.."), QUrl::fromLocalFile(card)}));
    ASSERT_EQ(published.count(), 1);
    const auto first = *state.presentationState().ingestSourcesRequest();
    ASSERT_EQ(first.sources.size(), 2u);
    EXPECT_EQ(first.sources[0]->url(), QUrl::fromLocalFile(fixture.folder.filePath("shoot")));
    EXPECT_EQ(first.sources[1]->url(), QUrl::fromLocalFile(card));
    EXPECT_EQ(first.sources[1]->securityScopedAccessURL(), QUrl::fromLocalFile(card));
    EXPECT_EQ(first.sources[1]->accessMode(), kestrum::ScopedURL::AccessMode::direct);
    EXPECT_TRUE(first.sources[1]->bookmarkData());
    EXPECT_FALSE(first.sources[1]->isBookmarkDataStale());

    // The same folders again are a new request.
    ASSERT_TRUE(state.addFoldersToIngest({QUrl::fromLocalFile(card)}));
    EXPECT_EQ(published.count(), 2);
    EXPECT_NE(state.presentationState().ingestSourcesRequest()->id, first.id);

    // One folder that cannot be bookmarked keeps the others out too.
    EXPECT_THROW(state.addFoldersToIngest({QUrl::fromLocalFile(card), QUrl::fromLocalFile(card + "/missing")}),
                 kestrum::ScopedURLBookmarkError);
    EXPECT_EQ(published.count(), 2);
}

TEST(AppStateTransfers, ContextCarriesTheStateAsItIsAndItsCallbacksOutliveNothing)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto first = state.tabManager().currentTab();
    const auto second = state.tabManager().addTab();
    state.tabManager().setSelectedTabID(first->id());
    auto context = state.makeTransferContext();
    EXPECT_EQ(context.selectedTab, first);
    EXPECT_EQ(context.tabs, state.tabManager().tabs());
    EXPECT_EQ(context.sourceSidebarState.get(), &state.sourceSidebarState());
    EXPECT_FALSE(context.applePhotosAssetCache);
    EXPECT_FALSE(context.metadataOverlayStore);

    const auto session = kestrum::MediaSession::create(std::make_shared<CapableTestEndpoint>(
        kestrum::MediaEndpointKind::filesystem, kestrum::MediaEndpointCapabilities{}));
    openSource(*second, session->endpoint(), session);
    int done = 0;
    context.applyCurrentSessionSnapshot(session, second, [&] { ++done; });
    EXPECT_EQ(done, 1);
    ASSERT_EQ(fixture.sourceSessions->calls.size(), 1u);
    EXPECT_EQ(fixture.sourceSessions->calls.front().tab, second);
    EXPECT_EQ(fixture.sourceSessions->calls.front().session, session);

    fixture.destroyState();
    context.applyCurrentSessionSnapshot(session, second, [&] { ++done; });
    context.reloadTab(second, [&] { ++done; });
    EXPECT_EQ(done, 3);
    EXPECT_EQ(fixture.sourceSessions->calls.size(), 1u);
}

TEST(AppStateTransfers, WhetherTheCurrentSourceCanGiveItemsAway)
{
    using Caps = kestrum::MediaEndpointCapabilities;
    struct Case {
        const char* name;
        kestrum::MediaEndpointKind kind;
        Caps capabilities;
        bool separate;
        bool expected;
    };
    const Case cases[] = {
        {"folder with trash", kestrum::MediaEndpointKind::filesystem, Caps::trash, false, true},
        {"folder deleting for good", kestrum::MediaEndpointKind::filesystem, Caps::permanentlyDelete, false, true},
        {"folder without either", kestrum::MediaEndpointKind::filesystem, Caps::rename, false, false},
        {"folder showing pairs apart", kestrum::MediaEndpointKind::filesystem, Caps::trash, true, true},
        {"library showing pairs apart", kestrum::MediaEndpointKind::applePhotos, Caps::trash, true, false},
        {"library", kestrum::MediaEndpointKind::applePhotos, Caps::trash, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateFixture fixture;
        AppState& state = fixture.state();
        const auto tab = state.tabManager().currentTab();
        EXPECT_FALSE(state.currentSourceSupportsMove());
        openSource(*tab, std::make_shared<CapableTestEndpoint>(c.kind, c.capabilities));
        tab->setSeparatesRAWAndNonRAW(c.separate);
        EXPECT_EQ(state.currentSourceSupportsMove(), c.expected);
        // The list never shows pairs apart.
        tab->setBrowserViewMode(BrowserViewMode::list);
        EXPECT_EQ(state.currentSourceSupportsMove(), c.capabilities != Caps::rename);
    }
}

TEST(AppStateTransfers, SavedFolderTransfersResolveItemsFirstThenTheFolder)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const QString shoot = fixture.folder.filePath("shoot");
    QDir().mkpath(shoot);
    for (const char* name : {"a.jpg", "b.jpg"}) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::gray);
        image.save(shoot + u'/' + QLatin1String(name), "JPEG");
    }
    const QUrl shootURL = QUrl::fromLocalFile(shoot);
    auto endpoint = std::make_shared<kestrum::FilesystemEndpoint>(
        kestrum::FilesystemEndpoint::Roots{std::make_shared<const kestrum::ScopedURL>(
            shootURL, std::nullopt, false, shootURL, kestrum::ScopedURL::AccessMode::direct)},
        false);
    const auto session = kestrum::MediaSession::create(endpoint);
    session->loadCullables();
    const auto tab = state.tabManager().currentTab();
    openSource(*tab, endpoint, session);
    tab->browserStore().replaceSourceSnapshots(session->cullables());
    tab->browserStore().setProjectedSnapshots(session->cullables());
    tab->applyProjection();
    tab->selectRawRefs({}, std::nullopt);

    persistence::BookmarkRecord bookmark;
    bookmark.id = QUuid::createUuid();
    bookmark.bookmarkData = QByteArray("no bookmark");
    BookmarkFolderNode node;
    node.id = QStringLiteral("bookmark:") + bookmark.id.toString(QUuid::WithoutBraces);
    node.displayName = QStringLiteral("shoot");
    node.containerRawValue = shoot;
    auto transfer = [&](const std::vector<GridDragPayload>& payloads) {
        bool done = false;
        state.transferItemsToBookmarkFolder(node, bookmark, true, payloads, [&] { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    };

    // The copy command with nothing selected resolves nothing and asks the
    // sidebar for nothing.
    transfer({});
    EXPECT_FALSE(state.sourceSidebarState().errorMessage());

    // A drop from a closed tab changes nothing either.
    transfer({GridDragPayload{QUuid::createUuid(), session->cullables().front().cullable.ref.rawValue, {}, false, {}}});
    EXPECT_FALSE(state.sourceSidebarState().errorMessage());

    // A bookmark that no longer resolves: the sidebar tells why.
    const std::vector<GridDragPayload> drop{GridDragPayload{tab->id(), session->cullables()[0].cullable.ref.rawValue, {}, true, {}},
                                            GridDragPayload{tab->id(), session->cullables()[1].cullable.ref.rawValue, {}, true, {}}};
    transfer(drop);
    ASSERT_TRUE(state.sourceSidebarState().errorMessage());
    state.sourceSidebarState().setErrorMessage(std::nullopt);

    // Dropped on their own folder: left out and reported, nothing moves.
    bookmark.bookmarkData = kestrum::ScopedURL::makeBookmarkData(shootURL, kestrum::ScopedURL::AccessMode::direct);
    transfer(drop);
    EXPECT_EQ(state.sourceSidebarState().errorMessage(),
              QStringLiteral("2 items already in the destination folder were left out."));
    EXPECT_FALSE(state.sourceSidebarState().isPerformingMediaTransfer());
    EXPECT_EQ(QDir(shoot).entryList(QDir::Files).size(), 2);
}

TEST(AppStateTransfers, NetworkFolderOfAShareThatIsNotMounted)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    openSource(*tab, std::make_shared<CapableTestEndpoint>(kestrum::MediaEndpointKind::filesystem,
                                                           kestrum::MediaEndpointCapabilities::trash));
    test::showItems(*tab, {"a", "b"}, {"a"});
    persistence::NetworkLocationRecord location;
    location.id = QUuid::createUuid();
    bool done = false;
    BookmarkFolderNode networkFolder;
    networkFolder.id = QStringLiteral("network:x");
    networkFolder.displayName = QStringLiteral("Photos");
    networkFolder.containerRawValue = QStringLiteral("/nonexistent/share/Photos");
    state.transferItemsToNetworkFolder(networkFolder, location,
                                       false, {}, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(state.sourceSidebarState().errorMessage(), QStringLiteral("The NAS is not connected."));
    EXPECT_FALSE(state.sourceSidebarState().isPerformingMediaTransfer());
}

TEST(AppStateTransfers, CopyMoveAndRenameSheetsArePublishedWithTheirItems)
{
    AppStateFixture fixture;
    auto renamer = std::make_shared<RecordingRenameCoordinator>();
    fixture.dependencies.renameActionCoordinator = renamer;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    test::showItems(*tab, {"a", "b", "c"}, {"b", "c"});
    const auto items = tab->browserStore().selectedSnapshotsCache();
    QSignalSpy transfers(&state.presentationState(), &AppPresentationState::mediaTransferPresentationChanged);
    QSignalSpy renames(&state.presentationState(), &AppPresentationState::renamePresentationChanged);

    // No open source: no Copy/Move sheet.
    state.presentMediaTransfer(items, tab);
    EXPECT_EQ(transfers.count(), 0);

    openSource(*tab, std::make_shared<CapableTestEndpoint>(kestrum::MediaEndpointKind::filesystem,
                                                           kestrum::MediaEndpointCapabilities::rename));
    state.presentMediaTransfer({}, tab);
    EXPECT_EQ(transfers.count(), 0);
    state.presentMediaTransfer(items, tab);
    state.presentMediaTransfer(items, tab);
    ASSERT_EQ(transfers.count(), 2);
    const auto& transfer = *state.presentationState().mediaTransferPresentation();
    EXPECT_EQ(test::names(transfer.snapshots), (QStringList{"b", "c"}));
    EXPECT_EQ(transfer.tab, tab);
    EXPECT_FALSE(transfer.id.isNull());

    renamer->renames = false;
    state.presentRename(items, tab);
    EXPECT_EQ(renames.count(), 0);
    renamer->renames = true;
    state.presentRename(items, tab);
    ASSERT_EQ(renames.count(), 1);
    const auto& rename = *state.presentationState().renamePresentation();
    EXPECT_EQ(test::names(rename.snapshots), (QStringList{"b", "c"}));
    EXPECT_EQ(rename.tab, tab);
    EXPECT_EQ(rename.imageNumbersByRef, tab->browserStore().snapshot()->displayIndexByRef());
}

TEST(AppStateTransfers, InPlaceRenameMarksTheTabWhileItRuns)
{
    AppStateFixture fixture;
    auto renamer = std::make_shared<RecordingRenameCoordinator>();
    fixture.dependencies.renameActionCoordinator = renamer;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    const auto item = test::tabItem("a");
    QSignalSpy renaming(tab.get(), &TabContext::isRenamingChanged);

    // A name that gives no request leaves the tab alone.
    state.renameItem(item, "   ", tab);
    state.renameItem(item, "a", tab);
    EXPECT_TRUE(renamer->calls.empty());
    EXPECT_EQ(renaming.count(), 0);

    bool done = false;
    state.renameItem(item, "  Sunset ", tab, [&] { done = true; });
    EXPECT_TRUE(done);
    ASSERT_EQ(renamer->calls.size(), 1u);
    ASSERT_EQ(renamer->calls.front().size(), 1u);
    EXPECT_EQ(renamer->calls.front().front().newName, "Sunset");
    EXPECT_EQ(renamer->calls.front().front().ref, item.cullable.ref);
    EXPECT_TRUE(renamer->renamingWhileRunning);
    EXPECT_FALSE(tab->isRenaming());
    EXPECT_EQ(renaming.count(), 2);

    // The error callback notifies once for the same text.
    QSignalSpy errors(&state.presentationState(), &AppPresentationState::gridOperationErrorMessageChanged);
    renamer->lastCallbacks.reportError("Some selected items could not be renamed.");
    renamer->lastCallbacks.reportError("Some selected items could not be renamed.");
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(renamer->lastCallbacks.fullViewFollowUp(tab), RenameFullViewFollowUp::fullViewHidden);
    fixture.fullView->setPresented(true);
    EXPECT_EQ(renamer->lastCallbacks.fullViewFollowUp(tab), RenameFullViewFollowUp::fullViewShowsOtherTab);
    fixture.fullView->setScope(FullViewScope{tab->id(), std::nullopt, std::nullopt});
    EXPECT_EQ(renamer->lastCallbacks.fullViewFollowUp(tab), RenameFullViewFollowUp::fullViewShowsTab);
    renamer->lastCallbacks.reconcileFullView(tab);
    EXPECT_EQ(fixture.fullView->reconciledTabs.back(), tab);
    renamer->lastCallbacks.scheduleVellosetPublish(tab);
    ASSERT_EQ(fixture.velloset->calls.size(), 1u);
    EXPECT_FALSE(fixture.velloset->calls.front().option);
}

TEST(RenameActionCoordinator, RequestsCarryASafeNameAndTheExtensionCase)
{
    test::TempFolder folder;
    auto preferences = std::make_shared<kestrum::Preferences>(folder.filePath("preferences.json"));
    RenameActionCoordinator coordinator(preferences);
    const auto item = test::tabItem("IMG_1");
    EXPECT_FALSE(coordinator.makeRenameRequest(item, "\n  "));
    EXPECT_FALSE(coordinator.makeRenameRequest(item, " IMG_1 "));
    auto request = coordinator.makeRenameRequest(item, " Day 1/2 ");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->newName, "Day 1-2");
    EXPECT_EQ(request->extensionCase, kestrum::WorkflowExtensionCaseOption::preserve);
    preferences->setValue("rename.extensionCase", "Lowercase");
    EXPECT_EQ(coordinator.makeRenameRequest(item, "x")->extensionCase, kestrum::WorkflowExtensionCaseOption::lowercase);

    const auto tab = TabContext::create();
    EXPECT_FALSE(coordinator.canRename({item}, tab));
    openSource(*tab, std::make_shared<CapableTestEndpoint>(kestrum::MediaEndpointKind::filesystem,
                                                           kestrum::MediaEndpointCapabilities::rename));
    EXPECT_TRUE(coordinator.canRename({item}, tab));
    EXPECT_FALSE(coordinator.canRename({}, tab));
    openSource(*tab, std::make_shared<CapableTestEndpoint>(kestrum::MediaEndpointKind::filesystem,
                                                           kestrum::MediaEndpointCapabilities::trash));
    EXPECT_FALSE(coordinator.canRename({item}, tab));
}
