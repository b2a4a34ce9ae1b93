#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/DroppedSourceSelection.h"
#include "app/browser/SourceOpenDropItem.h"
#include "app/common/BackgroundCall.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabReadFailure.h"
#include "persistence/stores/FTPServerStore.h"

#include <QPointer>

#include <unordered_set>

namespace vantrel {

namespace {

// Details are read for at most this many retried items at once.
constexpr int metadataRetryConcurrency = 4;

} // namespace

void AppState::openDroppedSources(const std::vector<SourceOpenDropItem>& items, bool includesSubfolders,
                                  std::function<void()> done)
{
    openDroppedSource(std::make_shared<const std::vector<SourceOpenDropItem>>(items), 0, includesSubfolders,
                      std::move(done));
}

void AppState::openDroppedSource(std::shared_ptr<const std::vector<SourceOpenDropItem>> items, std::size_t index,
                                 bool includesSubfolders, std::function<void()> done)
{
    if (index >= items->size()) {
        if (done)
            done();
        return;
    }
    // Each item waits for the opening of the one before it.
    QPointer<AppState> weakState(this);
    auto next = [weakState, items, index, includesSubfolders, done]() mutable {
        if (weakState)
            weakState->openDroppedSource(std::move(items), index + 1, includesSubfolders, std::move(done));
        else if (done)
            done();
    };
    const SourceOpenDropItem& item = (*items)[index];

    if (const auto* folderURL = std::get_if<QUrl>(&item.value)) {
        const SourceSessionCoordinator::SourceContext context = makeSourceContext();
        const QUrl standardized = QUrl::fromLocalFile(standardizedFolderPath(*folderURL));
        QByteArray bookmark;
        try {
            bookmark = kestrum::ScopedURL::makeBookmarkData(standardized, kestrum::ScopedURL::AccessMode::direct);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            const std::shared_ptr<TabContext> tab = SourceSessionCoordinator::resolveTargetTab(false, *tabManager_);
            tab->clearSource();
            tab->setErrorMessage(failureDescription(failure));
            tab->setIsLoading(false);
            next();
            return;
        }
        if (!context.requestSourceOpening) {
            next();
            return;
        }
        context.requestSourceOpening(droppedFolderSelection(standardized, bookmark, includesSubfolders), true,
                                     std::nullopt, std::move(next));
        return;
    }

    const auto& ftpItem = std::get<FTPFolderDragItem>(item.value);
    std::optional<QString> serverName;
    if (const auto& servers = sourceSidebarState_->ftpServers()) {
        for (const auto& server : servers->servers()) {
            if (server.id == ftpItem.serverID) {
                serverName = server.name;
                break;
            }
        }
    }
    // A folder of a server that is no longer saved is passed over.
    if (!serverName) {
        next();
        return;
    }
    const SourceSessionCoordinator::SourceContext context = makeSourceContext();
    if (!context.requestSourceOpening) {
        next();
        return;
    }
    context.requestSourceOpening(droppedFTPFolderSelection(*serverName, ftpItem), true, std::nullopt, std::move(next));
}

void AppState::retryMetadataLoad(const std::shared_ptr<TabContext>& tab, std::function<void()> done)
{
    const std::shared_ptr<kestrum::MediaSession> session = tab ? tab->mediaSession() : nullptr;
    const auto& issue = tab ? tab->metadataLoadIssue() : std::nullopt;
    if (!session || !issue || issue->failures.empty()) {
        if (done)
            done();
        return;
    }
    std::vector<kestrum::CullableRef> refs;
    std::unordered_set<kestrum::CullableRef> seen;
    for (const MetadataLoadFailure& failure : issue->failures) {
        if (seen.insert(failure.ref).second)
            refs.push_back(failure.ref);
    }
    const QString context = issue->context;
    tab->setHydrationProgress(HydrationProgress{context, 0, static_cast<qint64>(refs.size())});

    struct RetryOutcome {
        kestrum::MediaDetailsHydrationState state;
        std::exception_ptr failure;
    };
    QPointer<AppState> weakState(this);
    runInBackground(
        this, std::stop_token{},
        [session, refs, context](std::stop_token stop) {
            RetryOutcome outcome;
            try {
                outcome.state = session->hydrateTargetedDetails(refs, kestrum::ImageAssetPreference::rawThenProcessed,
                                                                false, metadataRetryConcurrency, context, {}, stop);
            } catch (...) {
                outcome.failure = std::current_exception();
            }
            return outcome;
        },
        [weakState, tab, session, refs, context, done](RetryOutcome outcome) mutable {
            if (!weakState || tab->mediaSession() != session) {
                if (done)
                    done();
                return;
            }
            if (outcome.failure) {
                if (!isCancellationFailure(outcome.failure)) {
                    try {
                        std::rethrow_exception(outcome.failure);
                    } catch (const kestrum::MediaEndpointReadError& error) {
                        // The whole read failed: every retried item failed with it.
                        QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError> failures;
                        for (const kestrum::CullableRef& ref : refs)
                            failures.insert(ref, error);
                        tab->applyMetadataLoadFailures(failures, context);
                    } catch (...) {
                        tab->setReadFailureMessage(mediaSourceReadFailureMessage(outcome.failure));
                    }
                }
                tab->setHydrationProgress(std::nullopt);
                if (done)
                    done();
                return;
            }
            const std::unordered_set<kestrum::CullableRef> retried(refs.begin(), refs.end());
            QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError> remaining;
            for (const auto& [ref, error] : outcome.state.failuresByRef()) {
                if (retried.contains(ref))
                    remaining.insert(ref, error);
            }
            if (remaining.isEmpty())
                tab->clearMetadataLoadIssue();
            else
                tab->applyMetadataLoadFailures(remaining, context);
            weakState->finishMetadataRetry(tab, session, std::move(done));
        });
}

void AppState::finishMetadataRetry(const std::shared_ptr<TabContext>& tab,
                                   const std::shared_ptr<kestrum::MediaSession>& session, std::function<void()> done)
{
    // The re-read items are projected again and the full view and the shared
    // metadata follow; then the counts are read again.
    QPointer<AppState> weakState(this);
    refreshTab(tab, session, [weakState, tab, session, done = std::move(done)]() mutable {
        if (!weakState || tab->mediaSession() != session) {
            if (done)
                done();
            return;
        }
        runInBackground(
            weakState.data(), std::stop_token{},
            [session, request = tab->scopedStatisticsRequest()](std::stop_token) { return request(*session); },
            [tab, session, done](kestrum::MediaStatistics statistics) {
                if (tab->mediaSession() == session) {
                    tab->setStatistics(std::move(statistics));
                    tab->setHydrationProgress(std::nullopt);
                }
                if (done)
                    done();
            },
            [tab, session, done](std::exception_ptr) {
                if (tab->mediaSession() == session)
                    tab->setHydrationProgress(std::nullopt);
                if (done)
                    done();
            });
    });
}

} // namespace vantrel
