#pragma once

#include "platform/PhotosLibrary.h"

namespace vantrel {

// The photo library on a system that has none: it holds no assets, its
// image requests fail at once, and a replacement finds none of its assets.
class UnavailablePhotosLibrary final : public PhotosLibrary {
public:
    bool exists() const override { return false; }
    PhotosAuthorizationStatus authorizationStatus() const override { return PhotosAuthorizationStatus::restricted; }
    std::vector<PhotosAsset> fetchAssets(const QStringList& localIdentifiers) override;
    std::unique_ptr<PhotosCachingImageManager> makeCachingImageManager() override;
    ApplePhotosBulkReplacementResult replaceBulk(const std::vector<ApplePhotosReplacementRequest>& requests,
                                                 const MigrationHook& migrateAppState,
                                                 const ProgressHandler& progress) override;
};

} // namespace vantrel
