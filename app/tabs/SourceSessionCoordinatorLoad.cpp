#include "Kestrum/core/Logging.h"
#include "Kestrum/core/Preferences.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserStore.h"
#include "app/common/BackgroundCall.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/tabs/RuntimeContextError.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/SourceSessionSteps.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabReadFailure.h"
#include "persistence/VantrelStore.h"
#include "persistence/stores/CustomOrderStore.h"

#include <QElapsedTimer>

namespace vantrel {

KESTRUM_LOGGING_CATEGORY(lcCamera, KESTRUM_LOG_SUBSYSTEM_APP, "Camera");

// One run of a tab's load: what it was started with and what it has read so
// far. Every step after a background call re-checks the task and the tab's
// session before it writes.
struct SourceSessionCoordinator::SourceLoadRun {
    SourceSessionCoordinator* coordinator = nullptr;
    MediaSourceSelection selection;
    std::weak_ptr<TabContext> tab;
    SourceContext context;
    TabTaskHandle task;
    std::function<void()> finished;
    std::shared_ptr<kestrum::MediaSession> session;
    kestrum::MediaStatistics statisticsAfterLoad;
    kestrum::MediaEndpointConnectionState connection;
    std::vector<kestrum::MediaEndpointContainerNode> containerNodes;
    std::vector<kestrum::SessionCullable> snapshot;
    std::optional<QHash<QString, qint64>> customOrder;
    QElapsedTimer cameraTimer;
    bool isCamera = false;
    TabTaskHandle cameraProgress;
    QMetaObject::Connection tabReleased;

    void stopCameraProgress()
    {
        if (cameraProgress)
            std::exchange(cameraProgress, nullptr)->cancel();
    }
    void finish()
    {
        stopCameraProgress();
        // The run lets go of the tab's signal, and with it of itself.
        QObject::disconnect(tabReleased);
        if (finished)
            std::exchange(finished, {})();
    }
    // The tab while the run may still write into it.
    std::shared_ptr<TabContext> current() const
    {
        return task->isCancelled() ? nullptr : sourcesession::currentTab(tab, session);
    }
};

namespace {

bool isApplePhotosSelection(const MediaSourceSelection& selection)
{
    return std::holds_alternative<MediaSourceSelection::ApplePhotos>(selection.source);
}

// The error the tab of a failed runtime context shows, and the state it is
// left in.
void showRuntimeContextFailure(const std::shared_ptr<TabContext>& tab, std::exception_ptr failure,
                               TabManager* tabManager)
{
    std::exception_ptr shown = failure;
    try {
        std::rethrow_exception(failure);
    } catch (const RuntimeContextError& error) {
        if (error.kind() == RuntimeContextError::Kind::ftpServerUnavailable) {
            tab->setConnectionState(kestrum::MediaEndpointConnectionState::disconnected(
                kestrum::MediaEndpointDisconnectionReason::rootUnavailable()));
            tab->setIsLoading(false);
            return;
        }
        tab->setConnectionState(kestrum::MediaEndpointConnectionState::disconnected(
            kestrum::MediaEndpointDisconnectionReason::serverUnavailable()));
        tab->setIsLoading(false);
        shown = error.underlying();
    } catch (...) {
    }
    // The error goes to the current tab, emptied first.
    const std::shared_ptr<TabContext> target =
        tabManager ? SourceSessionCoordinator::resolveTargetTab(false, *tabManager) : tab;
    target->clearSource();
    target->setErrorMessage(failureDescription(shown));
    target->setIsLoading(false);
}

} // namespace

void SourceSessionCoordinator::runSourceLoad(const MediaSourceSelection& selection,
                                             const std::shared_ptr<TabContext>& tab, const SourceContext& context,
                                             TabTaskHandle task, std::function<void()> finished)
{
    auto run = std::make_shared<SourceLoadRun>();
    run->coordinator = this;
    run->selection = selection;
    run->tab = tab;
    run->context = context;
    run->task = std::move(task);
    run->finished = std::move(finished);
    // A tab released while its load waits ends the load for its waiters.
    run->tabReleased = QObject::connect(tab.get(), &QObject::destroyed, receiver(), [run] { run->finish(); });

    if (run->task->isCancelled()) {
        run->finish();
        return;
    }
    auto begin = [this, run](bool confirmed) {
        const std::shared_ptr<TabContext> tab = run->tab.lock();
        if (!confirmed || !tab || run->task->isCancelled()) {
            run->finish();
            return;
        }
        const bool wasEmpty = !tab->sourceSelection();
        tab->resetForNewSource();
        tab->setIsLoading(true);
        tab->setErrorMessage(std::nullopt);
        tab->setStatistics(kestrum::MediaStatistics{});
        tab->setConnectionState(kestrum::MediaEndpointConnectionState::connected());
        tab->setSourceSelection(run->selection);
        tab->resetNarrowing();
        // A first Photos-library source sorts by capture date.
        if (wasEmpty && isApplePhotosSelection(run->selection)) {
            const kestrum::CullableQuery& query = tab->cullableQuery();
            kestrum::CullableSortDescriptor sort = query.sort;
            sort.key = kestrum::SortKey::captureDate;
            tab->replaceCullableQuery(query.filter, sort, query.narrowingRefs);
        }
        // FTP selections end in an error before any endpoint is built; what
        // decides it (the saved servers) is read where it is kept.
        if (std::holds_alternative<MediaSourceSelection::FTP>(run->selection.source)) {
            std::optional<MediaSourceRuntimeContext> runtime;
            try {
                runtime = runtimeContextFactory_(run->selection, run->context.dependencies);
            } catch (...) {
                showRuntimeContextFailure(tab, std::current_exception(), run->context.tabManager.data());
                run->finish();
                return;
            }
            openRuntimeContext(run, std::move(*runtime));
            return;
        }
        // The endpoint and its session are built off the GUI thread: finding
        // out what the endpoint's roots allow may stall on a network mount.
        runInBackground(
            receiver(), stopToken(),
            [factory = runtimeContextFactory_, selection = run->selection,
             dependencies = run->context.dependencies](std::stop_token) { return factory(selection, dependencies); },
            [this, run](MediaSourceRuntimeContext runtime) {
                if (!run->current()) {
                    run->finish();
                    return;
                }
                openRuntimeContext(run, std::move(runtime));
            },
            [run](std::exception_ptr failure) {
                const std::shared_ptr<TabContext> tab = run->current();
                if (tab)
                    showRuntimeContextFailure(tab, failure, run->context.tabManager.data());
                run->finish();
            });
    };
    if (tab->sourceSelection() && run->context.confirmSourceReplacement) {
        run->context.confirmSourceReplacement(tab, begin);
        return;
    }
    begin(true);
}

void SourceSessionCoordinator::openRuntimeContext(const std::shared_ptr<SourceLoadRun>& run,
                                                  MediaSourceRuntimeContext runtime)
{
    const std::shared_ptr<TabContext> tab = run->tab.lock();
    run->session = runtime.session;
    tab->setSourceContext(std::move(runtime));
    tab->setMediaSession(run->session);
    run->isCamera = std::holds_alternative<MediaSourceSelection::Camera>(run->selection.source);
    const auto& preferences = run->context.sessionContext.preferences;
    tab->setIsCameraAccessNoticePresented(
        run->isCamera &&
        !(preferences && preferences->boolValue(QStringLiteral("camera.suppressAccessNotice"), false)));
    const std::weak_ptr<TabContext> weakTab = tab;
    const TabCallback publish = run->context.sessionContext.scheduleVellosetPublish;
    tab->setVellosetContentDidChange([weakTab, publish] {
        if (const auto tab = weakTab.lock(); tab && publish)
            publish(tab);
    });
    if (const auto* camera = std::get_if<MediaSourceSelection::Camera>(&run->selection.source)) {
        run->cameraProgress = observeCameraCatalogProgress(camera->camera, tab, run->selection);
        run->cameraTimer.start();
    }
    loadItems(run);
}

void SourceSessionCoordinator::loadItems(const std::shared_ptr<SourceLoadRun>& run)
{
    const auto session = run->session;
    const std::optional<std::vector<kestrum::CullableRef>> scope =
        run->tab.lock() ? run->tab.lock()->scopedStatisticsRequest().refs : std::nullopt;
    struct Read {
        kestrum::MediaStatistics statistics;
        kestrum::MediaEndpointConnectionState connection;
        std::vector<kestrum::MediaEndpointContainerNode> nodes;
        std::exception_ptr nodesFailure;
    };
    runInBackground(
        receiver(), stopToken(),
        [session, scope](std::stop_token stop) {
            session->loadCullables(stop);
            Read read;
            read.statistics = sourcesession::readScopedStatistics(*session, scope);
            read.connection = session->connectionState(stop);
            try {
                read.nodes = session->containerNodes(stop);
            } catch (...) {
                read.nodesFailure = std::current_exception();
            }
            return read;
        },
        [this, run](Read read) {
            run->stopCameraProgress();
            const std::shared_ptr<TabContext> tab = run->current();
            if (!tab) {
                run->finish();
                return;
            }
            if (run->isCamera) {
                qCInfo(lcCamera, "Mac camera session catalog loaded: device=%s elapsedMS=%lld",
                       qUtf8Printable(run->selection.title), static_cast<long long>(run->cameraTimer.elapsed()));
                tab->setHydrationProgress(std::nullopt);
            }
            if (read.nodesFailure)
                showReadFailure(*tab, read.nodesFailure);
            run->statisticsAfterLoad = read.statistics;
            tab->setContainerNodes(std::move(read.nodes));
            tab->setConnectionState(read.connection);
            startMetadataLoading(tab, run->session, run->statisticsAfterLoad.totalItems, false,
                                 run->context.sessionContext, [this, run] { installItems(run); });
        },
        [run](std::exception_ptr failure) {
            run->stopCameraProgress();
            const std::shared_ptr<TabContext> tab = sourcesession::currentTab(run->tab, run->session);
            if (tab) {
                if (run->isCamera)
                    tab->setHydrationProgress(std::nullopt);
                if (!isCancellationFailure(failure)) {
                    tab->setErrorMessage(mediaSourceReadFailureMessage(failure));
                    tab->setIsLoading(false);
                }
            }
            run->finish();
        });
}

void SourceSessionCoordinator::installItems(const std::shared_ptr<SourceLoadRun>& run)
{
    const std::shared_ptr<TabContext> tab = run->current();
    if (!tab) {
        run->finish();
        return;
    }
    const auto session = run->session;
    const std::optional<std::vector<kestrum::CullableRef>> scope = tab->scopedStatisticsRequest().refs;
    // The order the user arranged for this source, read with the items and
    // applied once they are installed.
    const std::optional<QString> orderKey = tab->sourceIdentityKey();
    const auto& store = run->context.dependencies.persistenceStore;
    std::shared_ptr<persistence::CustomOrderStore> orders =
        orderKey && store ? store->customOrders : std::shared_ptr<persistence::CustomOrderStore>{};
    struct Read {
        kestrum::MediaStatistics statistics;
        std::vector<kestrum::SessionCullable> snapshot;
        std::optional<QHash<QString, qint64>> customOrder;
    };
    runInBackground(
        receiver(), stopToken(),
        [session, scope, orderKey, orders](std::stop_token) {
            Read read{sourcesession::readScopedStatistics(*session, scope), session->cullables(), std::nullopt};
            if (orders)
                read.customOrder = orders->fetchCustomOrders(*orderKey);
            return read;
        },
        [this, run](Read read) {
            run->statisticsAfterLoad = std::move(read.statistics);
            run->snapshot = std::move(read.snapshot);
            run->customOrder = std::move(read.customOrder);
            resolveLoadedProjection(run);
        },
        [run](std::exception_ptr) { run->finish(); });
}

void SourceSessionCoordinator::resolveLoadedProjection(const std::shared_ptr<SourceLoadRun>& run)
{
    const std::shared_ptr<TabContext> tab = run->current();
    if (!tab) {
        run->finish();
        return;
    }
    tab->resolveQueryProjection(
        run->session,
        [this, run](std::optional<BrowserProjectionResolution> resolution) {
            const std::shared_ptr<TabContext> tab = run->current();
            if (!tab) {
                run->finish();
                return;
            }
            // A query that changed meanwhile is resolved again.
            if (!resolution) {
                resolveLoadedProjection(run);
                return;
            }
            sourcesession::replaceWithResolution(*tab, std::move(run->snapshot), *resolution, std::nullopt);
            if (run->customOrder)
                tab->applyStoredCustomOrder(*run->customOrder);
            tab->setStatistics(run->statisticsAfterLoad);
            startObservingSessionUpdates(run->session, tab, run->context.sessionContext);
            tab->setHydrationProgress(std::nullopt);
            tab->setIsLoading(false);
            if (run->context.sessionContext.scheduleVellosetPublish)
                run->context.sessionContext.scheduleVellosetPublish(tab);
            run->finish();
        },
        run->task);
}

} // namespace vantrel
