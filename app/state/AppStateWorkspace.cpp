#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/session/MediaSession.h"
#include "app/fullview/FullViewController.h"
#include "app/shell/AppPresentationState.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "platform/GioVolumeMonitor.h"

namespace vantrel {

VolumeMonitor& AppState::volumeMonitor()
{
    if (!volumeMonitor_)
        volumeMonitor_ = std::make_shared<GioVolumeMonitor>();
    return *volumeMonitor_;
}

bool AppState::canPresentIPTCFindReplace(const std::shared_ptr<TabContext>& tab) const
{
    if (!tab)
        return false;
    const std::shared_ptr<TabContext> current = tabManager_->currentTab();
    if (!current || current->id() != tab->id())
        return false;
    const auto& context = tab->sourceContext();
    if (!context || !context->endpoint ||
        !context->endpoint->capabilities().contains(kestrum::MediaEndpointCapabilities::updateMetadata))
        return false;
    const std::shared_ptr<kestrum::MediaSession> session = tab->mediaSession();
    if (!session || session->statistics().totalItems <= 0)
        return false;
    if (tab->isRenaming() || tab->isLoading())
        return false;
    if (sourceSidebarState_->isPerformingMediaTransfer() || fullViewController_->isPresented())
        return false;
    const AppPresentationState& requests = *presentationState_;
    return !requests.hasPendingItemSheet() && !requests.dateRangeSelectionPresentation() &&
           !requests.applePhotosRAWDeletionPresentation();
}

void AppState::presentIPTCFindReplace(const std::vector<kestrum::SessionCullable>& snapshots,
                                      const std::shared_ptr<TabContext>& tab)
{
    if (!canPresentIPTCFindReplace(tab))
        return;
    presentationState_->setIPTCFindReplacePresentation(
        IPTCFindReplacePresentation{QUuid::createUuid(), tab, snapshots});
}

} // namespace vantrel
