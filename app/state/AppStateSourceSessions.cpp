#include "app/state/AppState.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabManager.h"

namespace vantrel {

void AppState::loadSelectedTabSourceIfNeeded(std::function<void()> done)
{
    sourceSessionCoordinator_->loadSelectedTabSourceIfNeeded(makeSourceContext(), std::move(done));
}

void AppState::chooseFolderToLoad(bool recursive, std::function<void()> done)
{
    sourceSessionCoordinator_->chooseFolderToLoad(recursive, makeSourceContext(), std::move(done));
}

void AppState::openRecentFolder(const persistence::RecentFolderRecord& record, std::function<void()> done)
{
    sourceSessionCoordinator_->openRecentFolder(record, makeSourceContext(), std::move(done));
}

void AppState::repointTabsAfterFolderMove(const QUrl& oldURL, const QUrl& newURL, std::function<void()> done)
{
    sourceSessionCoordinator_->repointFilesystemTabs(oldURL, newURL, makeSourceContext(), std::move(done));
}

void AppState::closeTabsShowingFolder(const QUrl& folderURL)
{
    SourceSessionCoordinator::closeTabsShowingFolder(folderURL, *tabManager_);
}

void AppState::loadFullMetadata(const std::shared_ptr<TabContext>& tab, std::function<void()> done)
{
    const SourceSessionCoordinator::Context context = makeSessionContext();
    sourceSessionCoordinator_->loadFullMetadata(tab, context.scheduleVellosetPublish,
                                                context.reconcilePresentedFullView, std::move(done));
}

void AppState::loadEXIFMetadata(const std::shared_ptr<TabContext>& tab, std::function<void()> done)
{
    const SourceSessionCoordinator::Context context = makeSessionContext();
    sourceSessionCoordinator_->loadEXIFMetadata(tab, context.scheduleVellosetPublish,
                                                context.reconcilePresentedFullView, std::move(done));
}

void AppState::retryFailedMetadata(const std::shared_ptr<TabContext>& tab, std::function<void()> done)
{
    const SourceSessionCoordinator::Context context = makeSessionContext();
    sourceSessionCoordinator_->retryFailedMetadata(tab, context.scheduleVellosetPublish,
                                                   context.reconcilePresentedFullView, std::move(done));
}

} // namespace vantrel
