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
#include <QSet>

namespace vantrel {

void SourceSessionCoordinator::retryMetadataLoad(const std::shared_ptr<TabContext>& tab,
                                                 TabCallback scheduleVellosetPublish,
                                                 TabCallback reconcilePresentedFullView,
                                                 std::function<void()> completion)
{
    auto finish = std::make_shared<std::function<void()>>([completion = std::move(completion)] {
        if (completion)
            completion();
    });
    const std::shared_ptr<kestrum::MediaSession> session = tab ? tab->mediaSession() : nullptr;
    if (!session || !tab->metadataLoadIssue() || tab->metadataLoadIssue()->failures.empty()) {
        (*finish)();
        return;
    }
    const QString context = tab->metadataLoadIssue()->context;
    std::vector<kestrum::CullableRef> refs;
    QSet<kestrum::CullableRef> seen;
    for (const MetadataLoadFailure& failure : tab->metadataLoadIssue()->failures) {
        if (!seen.contains(failure.ref)) {
            seen.insert(failure.ref);
            refs.push_back(failure.ref);
        }
    }
    tab->setHydrationProgress(HydrationProgress{context, 0, qint64(refs.size())});

    const std::weak_ptr<TabContext> weakTab = tab;
    kestrum::MediaDetailsHydrationProgressHandler progress =
        [weakTab, session, context](const kestrum::MediaDetailsHydrationProgress& value) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weakTab, session, context, value] {
                    if (const auto tab = sourcesession::currentTab(weakTab, session))
                        tab->setHydrationProgress(HydrationProgress{context, value.completed, value.total});
                },
                Qt::QueuedConnection);
        };
    // The progress ends once the retry has ended, while the tab keeps the session.
    auto end = [weakTab, session, finish] {
        if (const auto tab = sourcesession::currentTab(weakTab, session))
            tab->setHydrationProgress(std::nullopt);
        (*finish)();
    };
    using Loaded = std::pair<std::optional<kestrum::MediaDetailsHydrationState>, std::exception_ptr>;
    runInBackground(
        receiver(), stopToken(),
        [session, refs, context, progress](std::stop_token stop) {
            Loaded loaded;
            try {
                loaded.first = session->hydrateTargetedDetails(refs, kestrum::ImageAssetPreference::rawThenProcessed,
                                                               false, 4, context, progress, stop);
            } catch (...) {
                loaded.second = std::current_exception();
            }
            return loaded;
        },
        [this, weakTab, session, refs, seen, context, scheduleVellosetPublish, reconcilePresentedFullView,
         end](Loaded loaded) {
            const std::shared_ptr<TabContext> tab = sourcesession::currentTab(weakTab, session);
            if (!tab) {
                end();
                return;
            }
            if (loaded.second) {
                if (!isCancellationFailure(loaded.second)) {
                    try {
                        std::rethrow_exception(loaded.second);
                    } catch (const kestrum::MediaEndpointReadError& error) {
                        QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError> failures;
                        for (const kestrum::CullableRef& ref : refs)
                            failures.insert(ref, error);
                        tab->applyMetadataLoadFailures(failures, context);
                    } catch (...) {
                        tab->setReadFailureMessage(mediaSourceReadFailureMessage(loaded.second));
                    }
                }
                end();
                return;
            }
            QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError> remaining;
            for (const auto& [ref, error] : loaded.first->failuresByRef()) {
                if (seen.contains(ref))
                    remaining.insert(ref, error);
            }
            if (remaining.isEmpty())
                tab->clearMetadataLoadIssue();
            else
                tab->applyMetadataLoadFailures(remaining, context);
            applySessionProjection(tab, session, std::nullopt, scheduleVellosetPublish, reconcilePresentedFullView,
                                   end);
        },
        [end](std::exception_ptr) { end(); });
}

} // namespace vantrel
