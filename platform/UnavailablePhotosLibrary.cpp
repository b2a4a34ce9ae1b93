#include "platform/UnavailablePhotosLibrary.h"

#include <QCoreApplication>

namespace vantrel {

namespace {

class UnavailablePhotosImageManager final : public PhotosCachingImageManager {
public:
    void startCachingImages(const std::vector<PhotosAsset>&, QSize, PhotosImageContentMode,
                            const PhotosImageRequestOptions&) override
    {
    }
    void stopCachingImages(const std::vector<PhotosAsset>&, QSize, PhotosImageContentMode,
                           const PhotosImageRequestOptions&) override
    {
    }
    void stopCachingImagesForAllAssets() override {}
    PhotosImageRequestID requestImage(const PhotosAsset&, QSize, PhotosImageContentMode,
                                      const PhotosImageRequestOptions&, ResultHandler resultHandler) override
    {
        PhotosImageResultInfo info;
        info.error = QCoreApplication::translate("UnavailablePhotosLibrary", "No photo library exists on this system.");
        if (resultHandler)
            resultHandler(PhotosImageResult{QImage(), info});
        return 0;
    }
    void cancelImageRequest(PhotosImageRequestID) override {}
};

} // namespace

std::vector<PhotosAsset> UnavailablePhotosLibrary::fetchAssets(const QStringList&)
{
    return {};
}

std::unique_ptr<PhotosCachingImageManager> UnavailablePhotosLibrary::makeCachingImageManager()
{
    return std::make_unique<UnavailablePhotosImageManager>();
}

ApplePhotosBulkReplacementResult
UnavailablePhotosLibrary::replaceBulk(const std::vector<ApplePhotosReplacementRequest>& requests, const MigrationHook&,
                                      const ProgressHandler&)
{
    ApplePhotosBulkReplacementResult result;
    for (const ApplePhotosReplacementRequest& request : requests)
        result.failures.push_back(
            {request.assetIdentifier, ApplePhotosReplacementError(ApplePhotosReplacementError::Kind::assetMissing)});
    return result;
}

} // namespace vantrel
