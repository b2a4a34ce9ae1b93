#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/StableCullableArrivalObservingMediaEndpoint.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/tabs/SessionStreamPump.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/SourceSessionSteps.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabReadFailure.h"

namespace vantrel {

// The stable-arrivals task of a watch-new-only FTP tab: each batch is
// handled completely before the next one is taken.
struct SourceSessionCoordinator::StableArrivalsRun : sourcesession::TabSessionTask<SourceSessionCoordinator, Context>,
                                                     std::enable_shared_from_this<StableArrivalsRun> {
    std::shared_ptr<kestrum::StableCullableArrivalObservingMediaEndpoint> endpoint;

    template <typename Work, typename Then> void step(Work work, Then then, const std::function<void()>& done)
    {
        auto self = shared_from_this();
        runInBackground(
            coordinator->receiver(), coordinator->stopToken(), std::move(work),
            [self, then = std::move(then), done](auto result) mutable {
                if (const std::shared_ptr<TabContext> tab = self->current())
                    then(tab, std::move(result));
                else
                    done();
            },
            [done](std::exception_ptr) { done(); });
    }

    void handle(std::vector<kestrum::CullableRef> batch, std::function<void()> done)
    {
        if (!current()) {
            done();
            return;
        }
        // Only the arrivals the session has loaded are shown; the others
        // are not tried again by this task.
        step([session = session, batch](std::stop_token) { return session->cullables(batch); },
             [self = shared_from_this(), done](const std::shared_ptr<TabContext>& tab,
                                               std::vector<kestrum::SessionCullable> loaded) {
                 if (loaded.empty()) {
                     done();
                     return;
                 }
                 std::vector<kestrum::CullableRef> refs;
                 refs.reserve(loaded.size());
                 for (const kestrum::SessionCullable& item : loaded)
                     refs.push_back(item.cullable.ref);
                 tab->addNarrowingRefs(refs);
                 self->hydrate(std::move(refs), done);
             },
             done);
    }

    void hydrate(std::vector<kestrum::CullableRef> refs, std::function<void()> done)
    {
        step(
            [session = session, refs, stop = task->stopToken()](std::stop_token) {
                try {
                    session->hydrateLightweightDetails(refs, stop);
                } catch (...) {
                    return std::current_exception();
                }
                return std::exception_ptr();
            },
            [self = shared_from_this(), done](const std::shared_ptr<TabContext>& tab, std::exception_ptr failure) {
                showReadFailure(*tab, failure);
                self->reproject(tab, done);
            },
            done);
    }

    void reproject(const std::shared_ptr<TabContext>& tab, std::function<void()> done)
    {
        auto self = shared_from_this();
        tab->resolveQueryProjection(
            session,
            [self, done](std::optional<BrowserProjectionResolution> resolution) {
                if (!resolution) {
                    // A newer reconciliation took over: later arrivals wait
                    // for the next observation of the tab.
                    self->task->cancel();
                    done();
                    return;
                }
                self->step([session = self->session](std::stop_token) { return session->cullables(); },
                           [self, resolution, done](const std::shared_ptr<TabContext>& tab,
                                                    std::vector<kestrum::SessionCullable> items) {
                               sourcesession::replaceWithResolution(*tab, std::move(items), *resolution, std::nullopt);
                               self->refreshStatistics(tab, done);
                           },
                           done);
            },
            task);
    }

    void refreshStatistics(const std::shared_ptr<TabContext>& tab, std::function<void()> done)
    {
        step([session = session,
              request = tab->scopedStatisticsRequest()](std::stop_token) { return request(*session); },
             [self = shared_from_this(), done](const std::shared_ptr<TabContext>& tab,
                                               kestrum::MediaStatistics statistics) {
                 tab->setStatistics(std::move(statistics));
                 if (self->context.scheduleVellosetPublish)
                     self->context.scheduleVellosetPublish(tab);
                 done();
             },
             done);
    }
};

void SourceSessionCoordinator::startStableArrivalsObservation(const std::shared_ptr<kestrum::MediaSession>& session,
                                                              const std::shared_ptr<TabContext>& tab,
                                                              const Context& context)
{
    if (!tab)
        return;
    std::shared_ptr<kestrum::StableCullableArrivalObservingMediaEndpoint> endpoint;
    if (tab->isWatchNewOnlyFTPTab() && tab->sourceContext())
        endpoint = kestrum::adoptedInterface<kestrum::StableCullableArrivalObservingMediaEndpoint>(
            tab->sourceContext()->endpoint);
    if (tab->stableArrivalsTask())
        tab->stableArrivalsTask()->cancel();
    if (!endpoint || !session) {
        tab->setStableArrivalsTask(nullptr);
        return;
    }
    auto run = std::make_shared<StableArrivalsRun>();
    run->coordinator = this;
    run->endpoint = endpoint;
    run->tab = tab;
    run->session = session;
    run->task = TabTask::make();
    run->context = context;
    tab->setStableArrivalsTask(run->task);
    // A released tab lets go of the stream at once.
    QObject::connect(tab.get(), &QObject::destroyed, [task = run->task] { task->cancel(); });
    pumpSessionStream<std::vector<kestrum::CullableRef>>(
        endpoint->stableCullableArrivals(), receiver(), run->task,
        [run](std::vector<kestrum::CullableRef> batch, std::function<void()> done) {
            run->handle(std::move(batch), std::move(done));
        });
}

} // namespace vantrel
