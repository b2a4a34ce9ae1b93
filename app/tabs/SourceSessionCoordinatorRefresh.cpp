#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/SourceSessionSteps.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabReadFailure.h"

#include <utility>

namespace vantrel {

// Re-projection.

void SourceSessionCoordinator::applySessionProjection(
    const std::shared_ptr<TabContext>& tab, const std::shared_ptr<kestrum::MediaSession>& session,
    const std::optional<std::vector<kestrum::SessionCullable>>& replacement, TabCallback scheduleVellosetPublish,
    TabCallback reconcilePresentedFullView, std::function<void()> completion)
{
    auto finish = [completion = std::move(completion)] {
        if (completion)
            completion();
    };
    if (!tab || !session || tab->mediaSession() != session) {
        finish();
        return;
    }
    const std::weak_ptr<TabContext> weakTab = tab;
    tab->resolveQueryProjection(session, [this, weakTab, session, replacement, scheduleVellosetPublish,
                                          reconcilePresentedFullView,
                                          finish](std::optional<BrowserProjectionResolution> resolution) {
        // A result that another change overtook is dropped.
        if (!resolution || !sourcesession::currentTab(weakTab, session)) {
            finish();
            return;
        }
        runInBackground(
            receiver(), stopToken(),
            [session, replacement](std::stop_token) { return replacement ? *replacement : session->cullables(); },
            [weakTab, session, resolution, scheduleVellosetPublish, reconcilePresentedFullView,
             finish](std::vector<kestrum::SessionCullable> items) {
                if (const auto tab = sourcesession::currentTab(weakTab, session);
                    tab && tab->validateProjectionResolution(*resolution)) {
                    tab->replaceSourceSnapshots(std::move(items), resolution->value.items,
                                                resolution->value.missingDetailsForAccurateEvaluation, std::nullopt);
                    if (reconcilePresentedFullView)
                        reconcilePresentedFullView(tab);
                    if (scheduleVellosetPublish)
                        scheduleVellosetPublish(tab);
                }
                finish();
            },
            [finish](std::exception_ptr) { finish(); });
    });
}

void SourceSessionCoordinator::applyCurrentSessionSnapshot(const std::shared_ptr<kestrum::MediaSession>& session,
                                                           const std::shared_ptr<TabContext>& tab,
                                                           std::function<void()> completion)
{
    applySessionProjection(tab, session, std::nullopt, {}, {}, std::move(completion));
}

void SourceSessionCoordinator::refreshApplePhotosTabs(const QSet<QString>& rawRefs, const Tabs& tabs,
                                                      TabCallback scheduleVellosetPublish,
                                                      TabCallback reconcilePresentedFullView,
                                                      std::function<void()> completion)
{
    if (rawRefs.isEmpty()) {
        if (completion)
            completion();
        return;
    }
    // The tabs one after another, each step starting the next when done.
    struct Walk {
        Tabs tabs;
        size_t next = 0;
        std::function<void()> step;
    };
    auto walk = std::make_shared<Walk>();
    walk->tabs = tabs;
    std::weak_ptr<Walk> weakWalk = walk;
    walk->step = [this, weakWalk, rawRefs, scheduleVellosetPublish, reconcilePresentedFullView,
                  completion = std::move(completion)]() mutable {
        const std::shared_ptr<Walk> walk = weakWalk.lock();
        if (!walk)
            return;
        while (walk->next < walk->tabs.size()) {
            const std::shared_ptr<TabContext> tab = walk->tabs[walk->next++];
            if (!tab || !tab->mediaSession() || !tab->sourceSelection() ||
                !std::holds_alternative<MediaSourceSelection::ApplePhotos>(tab->sourceSelection()->source))
                continue;
            const std::shared_ptr<kestrum::MediaSession> session = tab->mediaSession();
            auto afterHydration = [this, walk, tab, session, scheduleVellosetPublish,
                                   reconcilePresentedFullView](bool hadItems, std::exception_ptr failure) {
                if (failure)
                    showReadFailure(*tab, failure);
                if (hadItems && tab->mediaSession() == session) {
                    applySessionProjection(tab, session, std::nullopt, scheduleVellosetPublish,
                                           reconcilePresentedFullView, [walk] { walk->step(); });
                    return;
                }
                walk->step();
            };
            runInBackground(
                receiver(), stopToken(),
                [session, rawRefs](std::stop_token stop) -> std::pair<bool, std::exception_ptr> {
                    std::vector<kestrum::CullableRef> refs;
                    for (const auto& item : session->cullables()) {
                        if (rawRefs.contains(item.cullable.ref.rawValue))
                            refs.push_back(item.cullable.ref);
                    }
                    if (refs.empty())
                        return {false, nullptr};
                    try {
                        session->hydrateLightweightDetails(refs, stop);
                    } catch (...) {
                        return {true, std::current_exception()};
                    }
                    return {true, nullptr};
                },
                [afterHydration](std::pair<bool, std::exception_ptr> result) {
                    afterHydration(result.first, result.second);
                },
                [afterHydration](std::exception_ptr failure) { afterHydration(false, failure); });
            return;
        }
        if (completion)
            std::exchange(completion, {})();
    };
    auto start = walk->step;
    start();
}

} // namespace vantrel
