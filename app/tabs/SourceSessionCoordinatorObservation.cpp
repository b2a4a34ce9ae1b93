#include "Kestrum/core/Preferences.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "Kestrum/sessionmodel/MediaSessionEvent.h"
#include "Kestrum/sessionmodel/MediaSessionWatchOptions.h"
#include "app/browser/BrowserStore.h"
#include "app/common/BackgroundCall.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/tabs/FolderMetadataLoadingPolicy.h"
#include "app/tabs/SessionReadFailureText.h"
#include "app/tabs/SessionStreamPump.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/SourceSessionSteps.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabReadFailure.h"

#include <chrono>

namespace vantrel {

namespace {

// The reason text of the observation's own detail reads (it names the
// operation in the session's log).
const QString observationHydrationReason = QStringLiteral("startObservingSessionUpdates(_:for:context:)");

// Ends the tab's task when the tab is released, so that a thread waiting on
// one of its streams lets go of the session.
void cancelWithTab(const std::shared_ptr<TabContext>& tab, const TabTaskHandle& task)
{
    QObject::connect(tab.get(), &QObject::destroyed, [task] { task->cancel(); });
}

// Whether updates of the tab read full details (a folder that does not load
// XMP only, or a tab without a selection) or the lightweight ones.
bool readsFullDetails(const std::optional<MediaSourceSelection>& selection,
                      const std::shared_ptr<kestrum::Preferences>& preferences)
{
    if (!selection)
        return true;
    const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&selection->source);
    if (!folder)
        return false;
    return !(preferences && folderLoadsXMPOnlyMetadata(*preferences, standardizedFolderPath(folder->folderURL)));
}

std::vector<kestrum::CullableRef> filteredRefs(const std::vector<kestrum::CullableRef>& refs, bool filters,
                                               const std::unordered_set<kestrum::CullableRef>& narrowing)
{
    std::vector<kestrum::CullableRef> kept;
    for (const kestrum::CullableRef& ref : refs) {
        if (!filters || narrowing.contains(ref))
            kept.push_back(ref);
    }
    return kept;
}

// What the update's hydration steps read off the GUI thread.
struct UpdateHydration {
    std::vector<std::exception_ptr> failures;
    std::unordered_map<kestrum::CullableRef, kestrum::MediaEndpointReadError> itemFailures;
};

} // namespace

// One session-events task of a tab: handles each event completely before
// the next one is taken.
struct SourceSessionCoordinator::SessionEventsRun : sourcesession::TabSessionTask<SourceSessionCoordinator, Context>,
                                                    std::enable_shared_from_this<SessionEventsRun> {

    void handle(kestrum::MediaSessionEvent event, std::function<void()> done)
    {
        const std::shared_ptr<TabContext> tab = this->tab.lock();
        if (!tab || task->isCancelled()) {
            done();
            return;
        }
        if (const auto* failure = event.readFailure()) {
            tab->setReadFailureMessage(sessionReadFailureMessage(*failure));
            if (const auto reason = disconnectionReason(*failure))
                tab->setConnectionState(kestrum::MediaEndpointConnectionState::disconnected(*reason));
            done();
            return;
        }
        handleUpdate(tab, *event.update(), std::move(done));
    }

    void handleUpdate(const std::shared_ptr<TabContext>& tab, kestrum::MediaSessionUpdate update,
                      std::function<void()> done)
    {
        if (tab->readFailureMessage())
            tab->setReadFailureMessage(std::nullopt);
        if (deferToStructuralEdit(*tab) || tab->coalesceBulkMetadataSessionUpdate(update)) {
            done();
            return;
        }
        std::unordered_set<kestrum::CullableRef> present;
        for (const kestrum::SessionCullable& item : update.snapshot)
            present.insert(item.cullable.ref);
        tab->intersectNarrowingRefs(present);
        const bool filters = tab->isWatchNewOnlyFTPTab();
        const std::unordered_set<kestrum::CullableRef> narrowing =
            filters ? tab->cullableQuery().narrowingRefs.value_or(std::unordered_set<kestrum::CullableRef>{})
                    : std::unordered_set<kestrum::CullableRef>{};
        std::vector<kestrum::CullableRef> insertedRefs;
        for (const kestrum::SessionCullable& item : update.cullables.inserted)
            insertedRefs.push_back(item.cullable.ref);
        const std::vector<std::vector<kestrum::CullableRef>> passes{
            filteredRefs(update.detailsInvalidated, filters, narrowing),
            filteredRefs(insertedRefs, filters, narrowing)};
        const std::optional<MediaSourceSelection> selection = tab->sourceSelection();
        auto self = shared_from_this();
        auto shared = std::make_shared<kestrum::MediaSessionUpdate>(std::move(update));
        runInBackground(
            coordinator->receiver(), coordinator->stopToken(),
            [session = session, selection, preferences = context.preferences, passes,
             stop = task->stopToken()](std::stop_token) {
                UpdateHydration hydration;
                const bool full = readsFullDetails(selection, preferences);
                for (const auto& refs : passes) {
                    if (refs.empty())
                        continue;
                    try {
                        if (full) {
                            const kestrum::MediaDetailsHydrationState state =
                                session->hydrateTargetedDetails(refs, kestrum::ImageAssetPreference::rawThenProcessed,
                                                                false, 4, observationHydrationReason, {}, stop);
                            for (const auto& [ref, error] : state.failuresByRef())
                                hydration.itemFailures.insert_or_assign(ref, error);
                        } else {
                            session->hydrateLightweightDetails(refs, stop);
                        }
                    } catch (...) {
                        hydration.failures.push_back(std::current_exception());
                    }
                }
                return hydration;
            },
            [self, shared, done](UpdateHydration hydration) {
                const std::shared_ptr<TabContext> tab = self->current();
                if (!tab) {
                    done();
                    return;
                }
                for (const std::exception_ptr& failure : hydration.failures)
                    showReadFailure(*tab, failure);
                if (!hydration.itemFailures.empty()) {
                    QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError> failures;
                    for (const auto& [ref, error] : hydration.itemFailures)
                        failures.insert(ref, error);
                    tab->applyMetadataLoadFailures(failures,
                                                   QCoreApplication::translate("SourceSessionCoordinator", "Metadata"));
                }
                if (deferToStructuralEdit(*tab)) {
                    done();
                    return;
                }
                self->reproject(tab, shared, done);
            },
            [done](std::exception_ptr) { done(); });
    }

    // While the tab's store is in a structural edit (a rename), an update is
    // only noted: the store reconciles once when the edit ends.
    static bool deferToStructuralEdit(TabContext& tab)
    {
        BrowserStore& store = tab.browserStore();
        if (store.structuralTransactionDepth() <= 0)
            return false;
        store.setStructuralTransactionRequiresReconciliation(true);
        store.setHasCoalescedSessionUpdates(true);
        return true;
    }

    void reproject(const std::shared_ptr<TabContext>& tab, const std::shared_ptr<kestrum::MediaSessionUpdate>& update,
                   std::function<void()> done)
    {
        const auto& changes = update->cullables;
        const bool structural = !changes.inserted.empty() || !changes.removed.empty() || changes.orderChanged;
        std::unordered_set<kestrum::CullableRef> changed;
        for (const kestrum::SessionCullable& item : changes.updated)
            changed.insert(item.cullable.ref);
        changed.insert(update->detailsInvalidated.begin(), update->detailsInvalidated.end());
        changed.insert(update->renditionsInvalidated.begin(), update->renditionsInvalidated.end());
        auto self = shared_from_this();
        auto next = [self, update, done] { self->afterProjection(update, done); };
        if (structural) {
            resolveWithRequiredMetadata(
                tab, [self, changed, next](std::optional<BrowserProjectionResolution> resolution) {
                    if (!resolution) {
                        next();
                        return;
                    }
                    self->read([session = self->session](std::stop_token) { return session->cullables(); },
                               [self, resolution, changed, next](const std::shared_ptr<TabContext>& tab,
                                                                 std::vector<kestrum::SessionCullable> items) {
                                   sourcesession::replaceWithResolution(*tab, std::move(items), *resolution, changed);
                                   next();
                               });
                });
            return;
        }
        if (changed.empty()) {
            next();
            return;
        }
        const std::vector<kestrum::CullableRef> changedRefs(changed.begin(), changed.end());
        const bool keepsVisible =
            context.preferences &&
            context.preferences->boolValue(QStringLiteral("filters.keepChangedCullablesVisible"), false);
        if (keepsVisible) {
            BrowserStore& store = tab->browserStore();
            store.bumpReconciliationGeneration();
            const quint64 generation = store.reconciliationGeneration();
            read([session = session, changedRefs](std::stop_token) { return session->cullables(changedRefs); },
                 [generation, changed, next](const std::shared_ptr<TabContext>& tab,
                                             std::vector<kestrum::SessionCullable> items) {
                     // Any newer reconciliation makes these items outdated.
                     if (tab->browserStore().reconciliationGeneration() == generation)
                         tab->refreshChangedItems(items, changed);
                     next();
                 });
            return;
        }
        resolveWithRequiredMetadata(
            tab, [self, changedRefs, changed, next](std::optional<BrowserProjectionResolution> resolution) {
                if (!resolution) {
                    next();
                    return;
                }
                self->read(
                    [session = self->session, changedRefs](std::stop_token) { return session->cullables(changedRefs); },
                    [resolution, changed, next](const std::shared_ptr<TabContext>& tab,
                                                std::vector<kestrum::SessionCullable> items) {
                        if (tab->validateProjectionResolution(*resolution))
                            tab->applyReconciledSnapshots(resolution->value.items,
                                                          resolution->value.missingDetailsForAccurateEvaluation, items,
                                                          changed);
                        next();
                    });
            });
    }

    // Reads off the GUI thread; `then` runs while the task is current.
    template <typename Work, typename Then> void read(Work work, Then then)
    {
        auto self = shared_from_this();
        runInBackground(coordinator->receiver(), coordinator->stopToken(), std::move(work),
                        [self, then = std::move(then)](auto result) mutable {
                            if (const std::shared_ptr<TabContext> tab = self->current())
                                then(tab, std::move(result));
                        });
    }

    // Resolves the query and, unless the session is the Photos library,
    // first loads the details the query lacks and resolves again.
    void resolveWithRequiredMetadata(const std::shared_ptr<TabContext>& tab,
                                     std::function<void(std::optional<BrowserProjectionResolution>)> then)
    {
        auto self = shared_from_this();
        tab->resolveQueryProjection(
            session,
            [self, then](std::optional<BrowserProjectionResolution> resolution) {
                const std::shared_ptr<TabContext> tab = self->current();
                if (!tab) {
                    return;
                }
                if (!resolution || self->session->endpointKind() == kestrum::MediaEndpointKind::applePhotos ||
                    resolution->value.missingDetailsForAccurateEvaluation.empty()) {
                    then(std::move(resolution));
                    return;
                }
                self->loadRequiredMetadata(tab, *resolution, then);
            },
            task);
    }

    void loadRequiredMetadata(const std::shared_ptr<TabContext>&, const BrowserProjectionResolution& resolution,
                              std::function<void(std::optional<BrowserProjectionResolution>)> then)
    {
        const QString title = QStringLiteral("Loading required metadata");
        const auto& missing = resolution.value.missingDetailsForAccurateEvaluation;
        const std::vector<kestrum::CullableRef> refs(missing.begin(), missing.end());
        const std::weak_ptr<TabContext> weakTab = tab;
        const std::shared_ptr<kestrum::MediaSession> boundSession = session;
        kestrum::MediaDetailsHydrationProgressHandler progress =
            [weakTab, boundSession, title](const kestrum::MediaDetailsHydrationProgress& value) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [weakTab, boundSession, title, value] {
                        if (const auto tab = sourcesession::currentTab(weakTab, boundSession))
                            tab->setHydrationProgress(HydrationProgress{
                                QCoreApplication::translate("SourceSessionCoordinator", "Loading required metadata"),
                                value.completed, value.total});
                    },
                    Qt::QueuedConnection);
            };
        auto self = shared_from_this();
        runInBackground(
            coordinator->receiver(), coordinator->stopToken(),
            [session = session, refs, title, progress, stop = task->stopToken()](std::stop_token) {
                std::pair<std::optional<kestrum::MediaDetailsHydrationState>, std::exception_ptr> result;
                try {
                    result.first = session->hydrateTargetedDetails(
                        refs, kestrum::ImageAssetPreference::rawThenProcessed, false, 4, title, progress, stop);
                } catch (...) {
                    result.second = std::current_exception();
                }
                return result;
            },
            [self, title,
             then](std::pair<std::optional<kestrum::MediaDetailsHydrationState>, std::exception_ptr> result) {
                const std::shared_ptr<TabContext> tab = self->current();
                if (!tab)
                    return;
                if (result.first && !result.first->failuresByRef().empty()) {
                    QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError> failures;
                    for (const auto& [ref, error] : result.first->failuresByRef())
                        failures.insert(ref, error);
                    tab->applyMetadataLoadFailures(failures, title);
                }
                if (result.second && !isCancellationFailure(result.second))
                    tab->setReadFailureMessage(mediaSourceReadFailureMessage(result.second));
                tab->resolveQueryProjection(
                    self->session,
                    [self, then](std::optional<BrowserProjectionResolution> resolution) {
                        const std::shared_ptr<TabContext> tab = self->current();
                        if (!tab)
                            return;
                        tab->setHydrationProgress(std::nullopt);
                        then(std::move(resolution));
                    },
                    self->task);
            });
    }

    // Statistics, connection, folder tree and publication.
    void afterProjection(const std::shared_ptr<kestrum::MediaSessionUpdate>& update, std::function<void()> done)
    {
        const std::shared_ptr<TabContext> tab = current();
        if (!tab) {
            done();
            return;
        }
        if (!update->cullables.inserted.empty() || !update->cullables.removed.empty() ||
            !update->renditionsInvalidated.empty()) {
            tab->setVisualSimilarityResult(std::nullopt);
            tab->invalidateVisualSimilarity();
        }
        struct Tail {
            kestrum::MediaStatistics statistics;
            kestrum::MediaEndpointConnectionState connection;
            std::optional<std::vector<kestrum::MediaEndpointContainerNode>> nodes;
            std::exception_ptr nodesFailure;
        };
        const std::optional<std::vector<kestrum::CullableRef>> scope = tab->scopedStatisticsRequest().refs;
        auto self = shared_from_this();
        runInBackground(
            coordinator->receiver(), coordinator->stopToken(),
            [session = session, scope, reloadsNodes = update->containersMayHaveChanged](std::stop_token stop) {
                Tail tail;
                tail.statistics = sourcesession::readScopedStatistics(*session, scope);
                tail.connection = session->connectionState(stop);
                if (reloadsNodes) {
                    try {
                        tail.nodes = session->containerNodes(stop);
                    } catch (...) {
                        tail.nodesFailure = std::current_exception();
                    }
                }
                return tail;
            },
            [self, done](Tail tail) {
                const std::shared_ptr<TabContext> tab = self->tab.lock();
                if (tab && !self->task->isCancelled()) {
                    tab->setStatistics(tail.statistics);
                    tab->setConnectionState(tail.connection);
                    if (tail.nodes)
                        tab->setContainerNodes(std::move(*tail.nodes));
                    showReadFailure(*tab, tail.nodesFailure);
                    if (self->context.scheduleVellosetPublish)
                        self->context.scheduleVellosetPublish(tab);
                }
                done();
            },
            [done](std::exception_ptr) { done(); });
    }
};

void SourceSessionCoordinator::startObservingSessionUpdates(const std::shared_ptr<kestrum::MediaSession>& session,
                                                            const std::shared_ptr<TabContext>& tab,
                                                            const Context& context)
{
    startConnectionUpdates(session, tab);
    startStatisticsUpdates(session, tab);
    startStableArrivalsObservation(session, tab, context);
    const bool isFolder = tab->sourceContext() && tab->sourceContext()->endpoint &&
                          tab->sourceContext()->endpoint->kind() == kestrum::MediaEndpointKind::filesystem;
    if (isFolder && !context.automaticFileWatchingEnabled) {
        if (tab->sessionUpdatesTask())
            tab->sessionUpdatesTask()->cancel();
        tab->setSessionUpdatesTask(nullptr);
        return;
    }
    startSessionEventObservation(session, tab, context);
}

void SourceSessionCoordinator::startSessionEventObservation(const std::shared_ptr<kestrum::MediaSession>& session,
                                                            const std::shared_ptr<TabContext>& tab,
                                                            const Context& context)
{
    auto run = std::make_shared<SessionEventsRun>();
    run->coordinator = this;
    run->tab = tab;
    run->session = session;
    run->task = TabTask::make();
    run->context = context;
    if (tab->sessionUpdatesTask())
        tab->sessionUpdatesTask()->cancel();
    tab->setSessionUpdatesTask(run->task);
    cancelWithTab(tab, run->task);
    pumpSessionStream<kestrum::MediaSessionEvent>(
        session->updates(kestrum::MediaSessionWatchOptions(std::chrono::milliseconds(350), false)), receiver(),
        run->task,
        [run](kestrum::MediaSessionEvent event, std::function<void()> done) { run->handle(std::move(event), done); });
}

void SourceSessionCoordinator::startConnectionUpdates(const std::shared_ptr<kestrum::MediaSession>& session,
                                                      const std::shared_ptr<TabContext>& tab)
{
    const TabTaskHandle task = TabTask::make();
    if (tab->connectionUpdatesTask())
        tab->connectionUpdatesTask()->cancel();
    tab->setConnectionUpdatesTask(task);
    cancelWithTab(tab, task);
    const std::weak_ptr<TabContext> weakTab = tab;
    pumpSessionStream<kestrum::MediaSessionConnectionUpdate>(
        session->connectionUpdates(), receiver(), task,
        [weakTab, task](kestrum::MediaSessionConnectionUpdate update, std::function<void()> done) {
            if (const auto tab = weakTab.lock(); tab && !task->isCancelled())
                tab->setConnectionState(update.state);
            done();
        });
}

void SourceSessionCoordinator::startStatisticsUpdates(const std::shared_ptr<kestrum::MediaSession>& session,
                                                      const std::shared_ptr<TabContext>& tab)
{
    const TabTaskHandle task = TabTask::make();
    if (tab->statisticsUpdatesTask())
        tab->statisticsUpdatesTask()->cancel();
    tab->setStatisticsUpdatesTask(task);
    cancelWithTab(tab, task);
    const std::weak_ptr<TabContext> weakTab = tab;
    QObject* receiver = this->receiver();
    const std::stop_token stop = stopToken();
    pumpSessionStream<kestrum::MediaStatistics>(
        session->statisticsUpdates(true), receiver, task,
        [weakTab, session, task, receiver, stop](kestrum::MediaStatistics statistics, std::function<void()> done) {
            const std::shared_ptr<TabContext> tab = sourcesession::currentTab(weakTab, session, task);
            if (!tab) {
                task->cancel();
                done();
                return;
            }
            const std::optional<std::vector<kestrum::CullableRef>> scope = tab->scopedStatisticsRequest().refs;
            if (!scope) {
                tab->setStatistics(std::move(statistics));
                done();
                return;
            }
            runInBackground(
                receiver, stop,
                [session, scope](std::stop_token) { return sourcesession::readScopedStatistics(*session, scope); },
                [weakTab, session, task, done](kestrum::MediaStatistics scoped) {
                    if (const auto tab = sourcesession::currentTab(weakTab, session, task))
                        tab->setStatistics(std::move(scoped));
                    done();
                },
                [done](std::exception_ptr) { done(); });
        });
}

} // namespace vantrel
