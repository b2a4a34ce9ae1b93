#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/SourceSessionSteps.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabReadFailure.h"

namespace vantrel {

namespace {

// What the reload reads off the GUI thread, step by step; a failing step
// that ends the reload leaves the rest empty.
struct ReloadRead {
    kestrum::MediaEndpointConnectionState connectionBefore;
    std::exception_ptr itemsFailure;
    std::exception_ptr detailsFailure;
    std::vector<kestrum::SessionCullable> snapshot;
};

struct ReloadTail {
    std::optional<std::vector<kestrum::MediaEndpointContainerNode>> nodes;
    std::exception_ptr nodesFailure;
    kestrum::MediaStatistics statistics;
    kestrum::MediaEndpointConnectionState connection;
};

} // namespace

void SourceSessionCoordinator::reloadSource(const std::shared_ptr<TabContext>& tab, const Context& context,
                                            std::function<void()> completion)
{
    auto finish = std::make_shared<std::function<void()>>([completion = std::move(completion)] {
        if (completion)
            completion();
    });
    if (!tab || !tab->mediaSession() || !tab->sourceContext()) {
        (*finish)();
        return;
    }
    const std::shared_ptr<kestrum::MediaSession> session = tab->mediaSession();
    const bool isFTP =
        tab->sourceContext()->endpoint && tab->sourceContext()->endpoint->kind() == kestrum::MediaEndpointKind::ftp;
    tab->setIsLoading(true);
    tab->setErrorMessage(std::nullopt);
    tab->setReadFailureMessage(std::nullopt);
    tab->setMetadataLoadIssue(std::nullopt);
    tab->setItemOperationFailureMessages({});
    const std::weak_ptr<TabContext> weakTab = tab;
    // The reload stops as soon as the tab holds another session.
    auto stopped = [weakTab, session, finish]() -> std::shared_ptr<TabContext> {
        const std::shared_ptr<TabContext> tab = sourcesession::currentTab(weakTab, session);
        if (!tab)
            (*finish)();
        return tab;
    };
    runInBackground(
        receiver(), stopToken(),
        [session, isFTP](std::stop_token stop) {
            ReloadRead read;
            read.connectionBefore = session->connectionState(stop);
            if (read.connectionBefore.kind() != kestrum::MediaEndpointConnectionState::Kind::connected)
                return read;
            try {
                session->refreshCullables(stop);
            } catch (...) {
                read.itemsFailure = std::current_exception();
                return read;
            }
            if (!isFTP) {
                try {
                    session->hydrateLightweightDetails(std::nullopt, stop);
                } catch (...) {
                    read.detailsFailure = std::current_exception();
                }
            }
            read.snapshot = session->cullables();
            return read;
        },
        [this, stopped, session, context, finish](ReloadRead read) {
            const std::shared_ptr<TabContext> tab = stopped();
            if (!tab)
                return;
            tab->setConnectionState(read.connectionBefore);
            if (read.connectionBefore.kind() != kestrum::MediaEndpointConnectionState::Kind::connected) {
                tab->setIsLoading(false);
                (*finish)();
                return;
            }
            if (read.itemsFailure) {
                showReadFailure(*tab, read.itemsFailure);
                tab->setIsLoading(false);
                (*finish)();
                return;
            }
            showReadFailure(*tab, read.detailsFailure);
            // An ingest destination tab keeps showing only what the ingest
            // wrote into its folder.
            tab->narrowToIngestedItems(read.snapshot);
            auto snapshot = std::make_shared<std::vector<kestrum::SessionCullable>>(std::move(read.snapshot));
            tab->resolveQueryProjection(session, [this, stopped, session, context, finish,
                                                  snapshot](std::optional<BrowserProjectionResolution> resolution) {
                const std::shared_ptr<TabContext> tab = stopped();
                if (!tab)
                    return;
                if (!resolution) {
                    tab->setIsLoading(false);
                    (*finish)();
                    return;
                }
                sourcesession::replaceWithResolution(*tab, std::move(*snapshot), *resolution, std::nullopt);
                const std::optional<std::vector<kestrum::CullableRef>> scope = tab->scopedStatisticsRequest().refs;
                runInBackground(
                    receiver(), stopToken(),
                    [session, scope](std::stop_token stop) {
                        ReloadTail tail;
                        try {
                            tail.nodes = session->containerNodes(stop);
                        } catch (...) {
                            tail.nodesFailure = std::current_exception();
                        }
                        tail.statistics = sourcesession::readScopedStatistics(*session, scope);
                        tail.connection = session->connectionState(stop);
                        return tail;
                    },
                    [this, stopped, session, context, finish](ReloadTail tail) {
                        const std::shared_ptr<TabContext> tab = stopped();
                        if (!tab)
                            return;
                        if (tail.nodes)
                            tab->setContainerNodes(std::move(*tail.nodes));
                        else
                            showReadFailure(*tab, tail.nodesFailure);
                        tab->setStatistics(tail.statistics);
                        tab->setConnectionState(tail.connection);
                        startMetadataLoading(tab, session, tab->statistics().totalItems, true, context);
                        tab->setIsLoading(false);
                        (*finish)();
                    });
            });
        },
        [stopped, finish](std::exception_ptr failure) {
            if (const std::shared_ptr<TabContext> tab = stopped()) {
                showReadFailure(*tab, failure);
                tab->setIsLoading(false);
                (*finish)();
            }
        });
}

} // namespace vantrel
