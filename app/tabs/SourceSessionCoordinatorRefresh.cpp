#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/SourceSessionSteps.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabReadFailure.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace vantrel {

// Re-projection.

// One refresh of a tab's projection, from the query it started with.
struct SourceSessionCoordinator::ProjectionRefresh {
    std::weak_ptr<TabContext> tab;
    std::shared_ptr<kestrum::MediaSession> session;
    kestrum::CullableQuery startingQuery;
    std::optional<std::vector<kestrum::SessionCullable>> items;
    TabCallback scheduleVellosetPublish;
    TabCallback reconcilePresentedFullView;
    std::function<void()> finish;
};

void SourceSessionCoordinator::applySessionProjection(
    const std::shared_ptr<TabContext>& tab, const std::shared_ptr<kestrum::MediaSession>& session,
    const std::optional<std::vector<kestrum::SessionCullable>>& replacement, TabCallback scheduleVellosetPublish,
    TabCallback reconcilePresentedFullView, std::function<void()> completion)
{
    auto refresh = std::make_shared<ProjectionRefresh>();
    refresh->finish = [completion = std::move(completion)] {
        if (completion)
            completion();
    };
    if (!tab || !session || tab->mediaSession() != session) {
        refresh->finish();
        return;
    }
    refresh->tab = tab;
    refresh->session = session;
    refresh->startingQuery = tab->cullableQuery();
    refresh->items = replacement;
    refresh->scheduleVellosetPublish = std::move(scheduleVellosetPublish);
    refresh->reconcilePresentedFullView = std::move(reconcilePresentedFullView);
    tab->resolveQueryProjection(session, [this, refresh](std::optional<BrowserProjectionResolution> resolution) {
        const std::shared_ptr<TabContext> tab = sourcesession::currentTab(refresh->tab, refresh->session);
        if (!resolution || !tab) {
            refresh->finish();
            return;
        }
        const auto& missing = resolution->value.missingDetailsForAccurateEvaluation;
        if (refresh->session->endpointKind() == kestrum::MediaEndpointKind::applePhotos || missing.empty()) {
            installRefreshedProjection(refresh, std::move(*resolution));
            return;
        }
        loadRequiredMetadataForRefresh(refresh, std::vector<kestrum::CullableRef>(missing.begin(), missing.end()));
    });
}

void SourceSessionCoordinator::loadRequiredMetadataForRefresh(const std::shared_ptr<ProjectionRefresh>& refresh,
                                                              std::vector<kestrum::CullableRef> refs)
{
    const QString reason = QStringLiteral("Loading required metadata");
    const std::weak_ptr<TabContext> weakTab = refresh->tab;
    const std::shared_ptr<kestrum::MediaSession> session = refresh->session;
    kestrum::MediaDetailsHydrationProgressHandler progress =
        [weakTab, session](const kestrum::MediaDetailsHydrationProgress& value) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weakTab, session, value] {
                    if (const auto tab = sourcesession::currentTab(weakTab, session))
                        tab->setHydrationProgress(HydrationProgress{
                            QCoreApplication::translate("SourceSessionCoordinator", "Loading required metadata"),
                            value.completed, value.total});
                },
                Qt::QueuedConnection);
        };
    using Loaded = std::pair<std::optional<kestrum::MediaDetailsHydrationState>, std::exception_ptr>;
    runInBackground(
        receiver(), stopToken(),
        [session, refs, reason, progress](std::stop_token stop) {
            Loaded loaded;
            try {
                loaded.first = session->hydrateTargetedDetails(refs, kestrum::ImageAssetPreference::rawThenProcessed,
                                                               false, 4, reason, progress, stop);
            } catch (...) {
                loaded.second = std::current_exception();
            }
            return loaded;
        },
        [this, refresh, reason](Loaded loaded) {
            const std::shared_ptr<TabContext> tab = refresh->tab.lock();
            if (tab && loaded.first && !loaded.first->failuresByRef().empty()) {
                QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError> failures;
                for (const auto& [ref, error] : loaded.first->failuresByRef())
                    failures.insert(ref, error);
                tab->applyMetadataLoadFailures(failures, reason);
            }
            if (tab && loaded.second && !isCancellationFailure(loaded.second))
                tab->setReadFailureMessage(mediaSourceReadFailureMessage(loaded.second));
            // A refresh that another change overtook stops here.
            if (!tab || tab->mediaSession() != refresh->session || !(tab->cullableQuery() == refresh->startingQuery)) {
                refresh->finish();
                return;
            }
            tab->setHydrationProgress(std::nullopt);
            refresh->items.reset(); // the items are read again after the load
            tab->resolveQueryProjection(
                refresh->session, [this, refresh](std::optional<BrowserProjectionResolution> resolution) {
                    if (!resolution || !sourcesession::currentTab(refresh->tab, refresh->session)) {
                        refresh->finish();
                        return;
                    }
                    installRefreshedProjection(refresh, std::move(*resolution));
                });
        },
        [refresh](std::exception_ptr) { refresh->finish(); });
}

void SourceSessionCoordinator::installRefreshedProjection(const std::shared_ptr<ProjectionRefresh>& refresh,
                                                          BrowserProjectionResolution resolution)
{
    const std::shared_ptr<TabContext> tab = refresh->tab.lock();
    const std::optional<std::vector<kestrum::CullableRef>> scope =
        tab ? tab->scopedStatisticsRequest().refs : std::optional<std::vector<kestrum::CullableRef>>{};
    using Read = std::pair<std::vector<kestrum::SessionCullable>, kestrum::MediaStatistics>;
    runInBackground(
        receiver(), stopToken(),
        [session = refresh->session, items = refresh->items, scope](std::stop_token) {
            return Read{items ? *items : session->cullables(), sourcesession::readScopedStatistics(*session, scope)};
        },
        [refresh, resolution = std::move(resolution)](Read read) {
            const std::shared_ptr<TabContext> tab = sourcesession::currentTab(refresh->tab, refresh->session);
            if (tab && tab->validateProjectionResolution(resolution)) {
                tab->replaceSourceSnapshots(std::move(read.first), resolution.value.items,
                                            resolution.value.missingDetailsForAccurateEvaluation, std::nullopt);
                tab->setStatistics(std::move(read.second));
                if (refresh->reconcilePresentedFullView)
                    refresh->reconcilePresentedFullView(tab);
                if (refresh->scheduleVellosetPublish)
                    refresh->scheduleVellosetPublish(tab);
            }
            refresh->finish();
        },
        [refresh](std::exception_ptr) { refresh->finish(); });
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
