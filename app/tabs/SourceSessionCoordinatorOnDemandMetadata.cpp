#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/tabs/HydrationTitles.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/SourceSessionSteps.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabReadFailure.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vantrel {

namespace {

using Failures = QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError>;

// The outcome of one detail read off the GUI thread.
struct DetailRead {
    std::optional<kestrum::MediaDetailsHydrationState> state;
    std::exception_ptr failure;
};

} // namespace

// One on-demand detail read of a tab: the session it belongs to and what
// it ends with.
struct SourceSessionCoordinator::OnDemandMetadataRun {
    std::weak_ptr<TabContext> tab;
    std::shared_ptr<kestrum::MediaSession> session;
    QString title;
    TabCallback scheduleVellosetPublish;
    TabCallback reconcilePresentedFullView;
    std::function<void()> completion;

    std::shared_ptr<TabContext> current() const { return sourcesession::currentTab(tab, session); }
    void end()
    {
        if (completion)
            std::exchange(completion, {})();
    }
    // Takes the progress line away, unless the tab moved on to another
    // session (whose progress it is then).
    void clearProgress() const
    {
        if (const auto tab = current())
            tab->setHydrationProgress(std::nullopt);
    }
    // Progress reports reach the tab on the GUI thread, and only while it
    // still shows the session.
    kestrum::MediaDetailsHydrationProgressHandler progressReporter(QObject* receiver) const
    {
        return [tab = tab, session = session, title = title,
                receiver](const kestrum::MediaDetailsHydrationProgress& progress) {
            QMetaObject::invokeMethod(
                receiver,
                [tab, session, title, progress] {
                    if (const auto shown = sourcesession::currentTab(tab, session))
                        shown->setHydrationProgress(HydrationProgress{title, progress.completed, progress.total});
                },
                Qt::QueuedConnection);
        };
    }
};

void SourceSessionCoordinator::loadFullMetadata(const std::shared_ptr<TabContext>& tab,
                                                TabCallback scheduleVellosetPublish,
                                                TabCallback reconcilePresentedFullView,
                                                std::function<void()> completion)
{
    loadPendingDetails(tab, HydrationTitles::loadingMetadata(), std::move(scheduleVellosetPublish),
                       std::move(reconcilePresentedFullView), std::move(completion));
}

void SourceSessionCoordinator::loadEXIFMetadata(const std::shared_ptr<TabContext>& tab,
                                                TabCallback scheduleVellosetPublish,
                                                TabCallback reconcilePresentedFullView,
                                                std::function<void()> completion)
{
    loadPendingDetails(tab, HydrationTitles::loadingEXIFMetadata(), std::move(scheduleVellosetPublish),
                       std::move(reconcilePresentedFullView), std::move(completion));
}

void SourceSessionCoordinator::loadPendingDetails(const std::shared_ptr<TabContext>& tab, const QString& title,
                                                  TabCallback scheduleVellosetPublish,
                                                  TabCallback reconcilePresentedFullView,
                                                  std::function<void()> completion)
{
    auto run = std::make_shared<OnDemandMetadataRun>();
    run->tab = tab;
    run->session = tab ? tab->mediaSession() : nullptr;
    run->title = title;
    run->scheduleVellosetPublish = std::move(scheduleVellosetPublish);
    run->reconcilePresentedFullView = std::move(reconcilePresentedFullView);
    run->completion = std::move(completion);
    if (!run->session || tab->statistics().fullDetailsPendingCount <= 0) {
        run->end();
        return;
    }
    runInBackground(
        receiver(), stopToken(),
        [session = run->session, title, progress = run->progressReporter(receiver())](std::stop_token stop) {
            DetailRead read;
            try {
                read.state = session->hydrateDetails(kestrum::ImageAssetPreference::rawThenProcessed, false, 4, title,
                                                     progress, stop);
            } catch (...) {
                read.failure = std::current_exception();
            }
            return read;
        },
        [this, run](DetailRead read) {
            const std::shared_ptr<TabContext> tab = run->tab.lock();
            if (!tab) {
                run->end();
                return;
            }
            // What was read belongs to the tab even when it shows another
            // source by now; the progress and projection do not.
            if (read.failure) {
                if (!isCancellationFailure(read.failure))
                    tab->setReadFailureMessage(mediaSourceReadFailureMessage(read.failure));
            } else if (!read.state->failuresByRef().empty()) {
                Failures failures;
                for (const auto& [ref, error] : read.state->failuresByRef())
                    failures.insert(ref, error);
                tab->applyMetadataLoadFailures(failures, run->title);
            }
            if (!run->current()) {
                run->end();
                return;
            }
            applySessionProjection(tab, run->session, std::nullopt, run->scheduleVellosetPublish,
                                   run->reconcilePresentedFullView, [run] {
                                       run->clearProgress();
                                       run->end();
                                   });
        },
        [run](std::exception_ptr) { run->end(); });
}

void SourceSessionCoordinator::retryFailedMetadata(const std::shared_ptr<TabContext>& tab,
                                                   TabCallback scheduleVellosetPublish,
                                                   TabCallback reconcilePresentedFullView,
                                                   std::function<void()> completion)
{
    auto run = std::make_shared<OnDemandMetadataRun>();
    run->tab = tab;
    run->session = tab ? tab->mediaSession() : nullptr;
    run->scheduleVellosetPublish = std::move(scheduleVellosetPublish);
    run->reconcilePresentedFullView = std::move(reconcilePresentedFullView);
    run->completion = std::move(completion);
    if (!run->session || !tab->metadataLoadIssue() || tab->metadataLoadIssue()->failures.empty()) {
        run->end();
        return;
    }
    run->title = tab->metadataLoadIssue()->context;
    std::vector<kestrum::CullableRef> refs;
    QSet<kestrum::CullableRef> retried;
    for (const MetadataLoadFailure& failure : tab->metadataLoadIssue()->failures) {
        if (!retried.contains(failure.ref)) {
            retried.insert(failure.ref);
            refs.push_back(failure.ref);
        }
    }
    tab->setHydrationProgress(HydrationProgress{run->title, 0, qint64(refs.size())});
    runInBackground(
        receiver(), stopToken(),
        [session = run->session, refs, title = run->title,
         progress = run->progressReporter(receiver())](std::stop_token stop) {
            DetailRead read;
            try {
                read.state = session->hydrateTargetedDetails(refs, kestrum::ImageAssetPreference::rawThenProcessed,
                                                             false, 4, title, progress, stop);
            } catch (...) {
                read.failure = std::current_exception();
            }
            return read;
        },
        [this, run, refs, retried](DetailRead read) {
            const std::shared_ptr<TabContext> tab = run->tab.lock();
            if (!tab) {
                run->end();
                return;
            }
            if (read.failure) {
                // The whole read failed: a read error stands for each item
                // retried; the projection stays as it is.
                try {
                    std::rethrow_exception(read.failure);
                } catch (const kestrum::MediaEndpointReadError& error) {
                    Failures failures;
                    for (const kestrum::CullableRef& ref : refs)
                        failures.insert(ref, error);
                    tab->applyMetadataLoadFailures(failures, run->title);
                } catch (...) {
                    if (!isCancellationFailure(read.failure))
                        tab->setReadFailureMessage(mediaSourceReadFailureMessage(read.failure));
                }
                run->clearProgress();
                run->end();
                return;
            }
            if (!run->current()) {
                run->end();
                return;
            }
            Failures remaining;
            for (const auto& [ref, error] : read.state->failuresByRef()) {
                if (retried.contains(ref))
                    remaining.insert(ref, error);
            }
            if (remaining.isEmpty())
                tab->clearMetadataLoadIssue();
            else
                tab->applyMetadataLoadFailures(remaining, run->title);
            applySessionProjection(tab, run->session, std::nullopt, run->scheduleVellosetPublish,
                                   run->reconcilePresentedFullView, [run] {
                                       run->clearProgress();
                                       run->end();
                                   });
        },
        [run](std::exception_ptr) { run->end(); });
}

} // namespace vantrel
