#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/transfer/CullableTransferCoordinator.h"
#include "persistence/records/BookmarkRecord.h"
#include "persistence/records/NetworkLocationRecord.h"

#include <QPointer>

namespace vantrel {

CullableTransferContext AppState::makeTransferContext()
{
    CullableTransferContext context;
    context.selectedTab = tabManager_->currentTab();
    context.tabs = tabManager_->tabs();
    context.sourceSidebarState = sourceSidebarState_;
    if (persistenceStore_)
        context.applePhotosAssetCache = persistenceStore_->applePhotosAssetCache;
    context.metadataOverlayStore = metadataOverlayStore_;

    QPointer<AppState> weakState(this);
    context.applyCurrentSessionSnapshot = [weakState](const std::shared_ptr<kestrum::MediaSession>& session,
                                                      const std::shared_ptr<TabContext>& tab,
                                                      CullableTransferContext::Done done) {
        if (!weakState) {
            if (done)
                done();
            return;
        }
        weakState->sourceSessionCoordinator_->applySessionProjection(tab, session, std::nullopt, {}, {},
                                                                     std::move(done));
    };
    context.reloadTab = [weakState](const std::shared_ptr<TabContext>& tab, CullableTransferContext::Done done) {
        if (!weakState) {
            if (done)
                done();
            return;
        }
        weakState->reloadTabAfterTransfer(tab, std::move(done));
    };
    return context;
}

bool AppState::currentSourceSupportsMove() const
{
    const auto tab = tabManager_->currentTab();
    if (!tab || !tab->sourceContext() || !tab->sourceContext()->endpoint)
        return false;
    const auto& endpoint = tab->sourceContext()->endpoint;
    if (tab->showsSeparateRepresentations() && endpoint->kind() != kestrum::MediaEndpointKind::filesystem)
        return false;
    const auto capabilities = endpoint->capabilities();
    return capabilities.contains(kestrum::MediaEndpointCapabilities::trash) ||
           capabilities.contains(kestrum::MediaEndpointCapabilities::permanentlyDelete);
}

void AppState::transferItemsToBookmarkFolder(const BookmarkFolderNode& node,
                                             const persistence::BookmarkRecord& bookmark, bool move,
                                             const std::vector<GridDragPayload>& payloads, std::function<void()> done)
{
    QPointer<AppState> weakState(this);
    transferItemsToSidebarFolder(
        [weakState, node, bookmark]() -> std::optional<MediaSourceSelection> {
            if (!weakState)
                return std::nullopt;
            return weakState->sourceSidebarState_->selectionForBookmarkFolder(node, bookmark, false);
        },
        move, payloads, std::move(done));
}

void AppState::transferItemsToNetworkFolder(const BookmarkFolderNode& folder,
                                            const persistence::NetworkLocationRecord& location, bool move,
                                            const std::vector<GridDragPayload>& payloads, std::function<void()> done)
{
    QPointer<AppState> weakState(this);
    transferItemsToSidebarFolder(
        [weakState, folder, location]() -> std::optional<MediaSourceSelection> {
            if (!weakState)
                return std::nullopt;
            return weakState->sourceSidebarState_->selectionForNetworkFolder(folder, location, false);
        },
        move, payloads, std::move(done));
}

void AppState::transferItemsToTab(const std::shared_ptr<TabContext>& tab, bool move,
                                  const std::vector<GridDragPayload>& payloads, std::function<void()> done)
{
    std::weak_ptr<TabContext> weakTab = tab;
    transferItemsToSidebarFolder(
        [weakTab]() -> std::optional<MediaSourceSelection> {
            const auto tab = weakTab.lock();
            return tab ? tab->sourceSelection() : std::nullopt;
        },
        move, payloads, std::move(done));
}

void AppState::transferItemsToSidebarFolder(std::function<std::optional<MediaSourceSelection>()> resolveFolder,
                                            bool move, const std::vector<GridDragPayload>& payloads,
                                            std::function<void()> done)
{
    auto finishEarly = [&done] {
        if (done)
            done();
    };
    const auto context = makeTransferContext();
    auto resolved = cullableTransferCoordinator_->resolveTransferItems(payloads, context);
    if (!resolved) {
        finishEarly();
        return;
    }
    const auto selection = resolveFolder();
    const auto* folder = selection ? std::get_if<MediaSourceSelection::Filesystem>(&selection->source) : nullptr;
    if (!folder || !folder->securityScopedRoot) {
        finishEarly();
        return;
    }
    const auto& access = *folder->securityScopedRoot;
    auto root = std::make_shared<const kestrum::ScopedURL>(folder->folderURL, access.bookmarkData(),
                                                           access.isBookmarkDataStale(),
                                                           access.securityScopedAccessURL(), access.accessMode());
    auto destinationEndpoint =
        std::make_shared<kestrum::FilesystemEndpoint>(kestrum::FilesystemEndpoint::Roots{std::move(root)}, false);
    const kestrum::MediaEndpointDestinationRef destination{destinationEndpoint->id(),
                                                           folder->folderURL.toString(QUrl::FullyEncoded)};
    cullableTransferCoordinator_->transferItems(resolved->tab, resolved->items, resolved->assetSelections, move,
                                                destinationEndpoint, destination, context, std::move(done));
}

} // namespace vantrel

namespace vantrel {

void AppState::reloadTabAfterTransfer(const std::shared_ptr<TabContext>& tab, std::function<void()> done)
{
    // The reload that asks nothing: the transfer keeps the tab's pending bin
    // assignments itself.
    reloadTabSource(tab, std::move(done));
}

} // namespace vantrel
