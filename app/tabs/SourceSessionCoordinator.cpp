#include "app/tabs/SourceSessionCoordinator.h"

#include "app/tabs/TabContext.h"

namespace vantrel {

SourceSessionCoordinator::~SourceSessionCoordinator() = default;

void SourceSessionCoordinator::applySessionProjection(const std::shared_ptr<TabContext>& tab,
                                                      const std::shared_ptr<kestrum::MediaSession>& session,
                                                      const std::optional<std::vector<kestrum::SessionCullable>>&,
                                                      TabCallback scheduleVellosetPublish,
                                                      TabCallback reconcilePresentedFullView,
                                                      std::function<void()> completion)
{
    // Resolving the query on the session arrives with source sessions; until
    // then the tab is re-projected from what its store holds.
    if (tab && session && tab->mediaSession() == session) {
        tab->applyProjection();
        if (scheduleVellosetPublish)
            scheduleVellosetPublish(tab);
        if (reconcilePresentedFullView)
            reconcilePresentedFullView(tab);
    }
    if (completion)
        completion();
}

} // namespace vantrel
