#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/culling/CullingActionCoordinator.h"
#include "app/tabs/TabContext.h"

#include <QCoreApplication>

namespace vantrel {

bool CullingActionCoordinator::toggleLock(const std::vector<kestrum::SessionCullable>& targets,
                                          const std::shared_ptr<TabContext>& tab, TabRefreshCallback refresh,
                                          ErrorCallback onError)
{
    if (!tab || !tab->sourceContext() || !tab->sourceContext()->endpoint ||
        !tab->sourceContext()->endpoint->capabilities().contains(
            kestrum::MediaEndpointCapabilities::setUserImmutable) ||
        targets.empty())
        return false;
    const bool locks = std::any_of(targets.begin(), targets.end(), [](const kestrum::SessionCullable& target) {
        return !target.cullable.isUserImmutable();
    });
    tab->setHasUserEstablishedFocus(true);
    if (const auto session = tab->mediaSession())
        setLocked(session, locks, targets, std::move(refresh), tab, std::move(onError));
    return true;
}

void CullingActionCoordinator::setLocked(const std::shared_ptr<kestrum::MediaSession>& session, bool locked,
                                         const std::vector<kestrum::SessionCullable>& items, TabRefreshCallback refresh,
                                         const std::shared_ptr<TabContext>& tab, ErrorCallback onError,
                                         std::function<void()> completion)
{
    std::vector<kestrum::CullableRef> refs;
    for (const kestrum::SessionCullable& item : items)
        refs.push_back(item.cullable.ref);
    auto finish = [session, refresh, tab, completion](bool) {
        if (refresh)
            refresh(tab, session, completion);
        else if (completion)
            completion();
    };
    runInBackground(
        tab.get(), {},
        [session, locked, refs](std::stop_token stop) {
            return session->setUserImmutable(locked, refs, kestrum::MediaAssetSelection::all(), stop);
        },
        [locked, onError, finish](const kestrum::MediaEndpointOperationResult& result) {
            if (!result.failed.empty() && onError)
                onError(
                    locked
                        ? QCoreApplication::translate("CullingActionCoordinator", "Some files could not be locked.")
                        : QCoreApplication::translate("CullingActionCoordinator", "Some files could not be unlocked."));
            finish(true);
        },
        [finish](std::exception_ptr) { finish(false); });
}

} // namespace vantrel
