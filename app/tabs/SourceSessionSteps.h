#pragma once

// What the source-session steps share: the check that a tab's background
// work is still current, and installing an accepted projection.

#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserProjectionResolution.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabTask.h"

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace vantrel::sourcesession {

// The tab, while it still exists, still holds `session` (by identity) and
// `task` (when given) is not cancelled; null otherwise.
inline std::shared_ptr<TabContext> currentTab(const std::weak_ptr<TabContext>& weakTab,
                                              const std::shared_ptr<kestrum::MediaSession>& session,
                                              const TabTaskHandle& task = nullptr)
{
    std::shared_ptr<TabContext> tab = weakTab.lock();
    if (!tab || tab->mediaSession() != session || (task && task->isCancelled()))
        return nullptr;
    return tab;
}

// What a task that follows one tab's session keeps: the tab (weakly), the
// session it started with, its task and the request's context.
template <typename Coordinator, typename Context> struct TabSessionTask {
    Coordinator* coordinator = nullptr;
    std::weak_ptr<TabContext> tab;
    std::shared_ptr<kestrum::MediaSession> session;
    TabTaskHandle task;
    Context context;

    // The tab while the task is current; a task whose tab moved on (or
    // went) is cancelled, which also ends its wait on a stream.
    std::shared_ptr<TabContext> current() const
    {
        std::shared_ptr<TabContext> tab = currentTab(this->tab, session, task);
        if (!tab && task)
            task->cancel();
        return tab;
    }
};

// Installs the resolution's items when the tab accepts it.
inline void applyResolution(TabContext& tab, const BrowserProjectionResolution& resolution)
{
    if (tab.validateProjectionResolution(resolution))
        tab.applyProjectedSnapshots(resolution.value.items, resolution.value.missingDetailsForAccurateEvaluation,
                                    std::nullopt);
}

// Installs the session's items and the resolution's when the tab accepts it.
inline void replaceWithResolution(TabContext& tab, std::vector<kestrum::SessionCullable> allItems,
                                  const BrowserProjectionResolution& resolution,
                                  const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs)
{
    if (tab.validateProjectionResolution(resolution))
        tab.replaceSourceSnapshots(std::move(allItems), resolution.value.items,
                                   resolution.value.missingDetailsForAccurateEvaluation, changedRefs);
}

// The statistics of the tab's scope, read on a background thread.
inline kestrum::MediaStatistics readScopedStatistics(kestrum::MediaSession& session,
                                                     const std::optional<std::vector<kestrum::CullableRef>>& scope)
{
    return scope ? session.statistics(*scope) : session.statistics();
}

} // namespace vantrel::sourcesession
