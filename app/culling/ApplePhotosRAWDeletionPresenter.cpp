#include "app/culling/ApplePhotosRAWDeletionPresenter.h"

#include "app/culling/ApplePhotosRAWDeletionCoordinator.h"
#include "app/shell/AppPresentationState.h"
#include "app/tabs/TabContext.h"

#include "Kestrum/endpoint/MediaEndpoint.h"

namespace vantrel {

bool presentApplePhotosRAWDeletion(const std::vector<kestrum::SessionCullable>& snapshots,
                                   const std::shared_ptr<TabContext>& tab, AppPresentationState& presentationState,
                                   PhotosLibrary& library)
{
    if (!tab)
        return false;
    const auto& source = tab->sourceContext();
    if (!source || !source->endpoint || source->endpoint->kind() != kestrum::MediaEndpointKind::applePhotos)
        return false;
    if (snapshots.empty())
        return false;
    if (ApplePhotosRAWDeletionCoordinator::partition(snapshots, library).eligible.empty())
        return false;
    presentationState.setApplePhotosRAWDeletionPresentation(
        ApplePhotosRAWDeletionPresentation{QUuid::createUuid(), snapshots, tab});
    return true;
}

} // namespace vantrel
