#include "platform/PhotosAsset.h"

#include <algorithm>

namespace vantrel {

ApplePhotosReplacementEligibility checkReplacementEligibility(const PhotosAsset& asset)
{
    using Eligibility = ApplePhotosReplacementEligibility;
    if (asset.mediaType != PhotosAssetMediaType::image || asset.isLivePhoto || asset.isBurst)
        return Eligibility::notStillImage;
    auto count = [&asset](PhotosAssetResourceType type) {
        return std::count(asset.resources.begin(), asset.resources.end(), type);
    };
    const auto photos = count(PhotosAssetResourceType::photo);
    const auto alternates = count(PhotosAssetResourceType::alternatePhoto);
    const auto fullSizePhotos = count(PhotosAssetResourceType::fullSizePhoto);
    if (alternates == 0)
        return Eligibility::noRawCompanion;
    if (photos == 0 && fullSizePhotos == 0)
        return Eligibility::noProcessedResource;
    if (photos >= 2 || alternates >= 2 || fullSizePhotos >= 2)
        return Eligibility::unsupportedResourceLayout;
    if (!asset.canDelete)
        return Eligibility::notDeletable;
    return Eligibility::eligible;
}

} // namespace vantrel
