#pragma once

#include "Kestrum/core/EnumNames.h"
#include "platform/ApplePhotosReplacementEligibility.h"

#include <QString>

#include <vector>

namespace vantrel {

// What a photo library asset is at heart.
KESTRUM_ENUM(PhotosAssetMediaType, unknown, image, video, audio)

// The kinds of the files an asset holds. A RAW+JPEG pair is one asset with a
// `photo` (the processed image) and an `alternatePhoto` (the RAW).
KESTRUM_ENUM(PhotosAssetResourceType, photo, video, audio, alternatePhoto, fullSizePhoto, fullSizeVideo, adjustmentData,
             adjustmentBasePhoto, pairedVideo, fullSizePairedVideo, other)

// One asset of the photo library, as the library described it when it was
// looked up.
struct PhotosAsset {
    // The library's own identifier of the asset; stable across launches.
    QString localIdentifier;
    PhotosAssetMediaType mediaType = PhotosAssetMediaType::image;
    bool isLivePhoto = false;
    bool isBurst = false;
    // The asset's files, in the library's order.
    std::vector<PhotosAssetResourceType> resources;
    // Whether the library lets this device delete the asset.
    bool canDelete = true;

    friend bool operator==(const PhotosAsset&, const PhotosAsset&) = default;
};

// Whether the asset's RAW can be dropped by replacing it with an asset that
// holds only its processed image, and if not, why: the first rule that
// applies wins.
ApplePhotosReplacementEligibility checkReplacementEligibility(const PhotosAsset& asset);

} // namespace vantrel
