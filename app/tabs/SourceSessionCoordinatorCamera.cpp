#include "app/tabs/SessionStreamPump.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"

namespace vantrel {

TabTaskHandle SourceSessionCoordinator::observeCameraCatalogProgress(const ConnectedCamera& camera,
                                                                     const std::weak_ptr<TabContext>& tab,
                                                                     const MediaSourceSelection& selection)
{
    if (!cameraCatalogProgressUpdates_)
        return nullptr;
    std::optional<kestrum::ChannelReceiver<CameraCatalogProgress>> updates = cameraCatalogProgressUpdates_(camera);
    if (!updates)
        return nullptr;
    TabTaskHandle task = TabTask::make();
    // The task ends at the first value that finds the tab gone or showing
    // another source.
    pumpSessionStream<CameraCatalogProgress>(
        std::move(*updates), receiver(), task,
        [tab, selectionID = selection.id, task](CameraCatalogProgress progress, std::function<void()> done) {
            const std::shared_ptr<TabContext> shown = tab.lock();
            if (task->isCancelled() || !shown || !shown->sourceSelection() ||
                shown->sourceSelection()->id != selectionID) {
                task->cancel();
                done();
                return;
            }
            const HydrationProgress value{cameraCatalogProgressTitle(progress.discoveredItemCount),
                                          progress.percentComplete, 100};
            if (shown->hydrationProgress() != value)
                shown->setHydrationProgress(value);
            done();
        });
    return task;
}

} // namespace vantrel
