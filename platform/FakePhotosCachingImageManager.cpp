#include "platform/FakePhotosCachingImageManager.h"

namespace vantrel {

QStringList FakePhotosCachingImageManager::identifiers(const std::vector<PhotosAsset>& assets)
{
    QStringList ids;
    for (const PhotosAsset& asset : assets)
        ids.append(asset.localIdentifier);
    return ids;
}

void FakePhotosCachingImageManager::startCachingImages(const std::vector<PhotosAsset>& assets, QSize targetSize,
                                                       PhotosImageContentMode contentMode,
                                                       const PhotosImageRequestOptions& options)
{
    std::lock_guard lock(mutex_);
    cachingCalls_.push_back({CachingCallKind::start, identifiers(assets), targetSize, contentMode, options});
}

void FakePhotosCachingImageManager::stopCachingImages(const std::vector<PhotosAsset>& assets, QSize targetSize,
                                                      PhotosImageContentMode contentMode,
                                                      const PhotosImageRequestOptions& options)
{
    std::lock_guard lock(mutex_);
    cachingCalls_.push_back({CachingCallKind::stop, identifiers(assets), targetSize, contentMode, options});
}

void FakePhotosCachingImageManager::stopCachingImagesForAllAssets()
{
    std::lock_guard lock(mutex_);
    cachingCalls_.push_back({CachingCallKind::stopAll, {}, {}, PhotosImageContentMode::aspectFit, {}});
}

PhotosImageRequestID FakePhotosCachingImageManager::requestImage(const PhotosAsset& asset, QSize targetSize,
                                                                 PhotosImageContentMode contentMode,
                                                                 const PhotosImageRequestOptions& options,
                                                                 ResultHandler resultHandler)
{
    PhotosImageRequestID id = 0;
    std::vector<PhotosImageResult> immediate;
    {
        std::lock_guard lock(mutex_);
        id = nextID_++;
        requests_.push_back({id, asset.localIdentifier, targetSize, contentMode, options});
        handlers_.push_back(resultHandler);
        immediate.swap(resultsDuringRequest_);
    }
    for (const PhotosImageResult& result : immediate)
        resultHandler(result);
    return id;
}

void FakePhotosCachingImageManager::cancelImageRequest(PhotosImageRequestID requestID)
{
    std::lock_guard lock(mutex_);
    cancelled_.push_back(requestID);
}

bool FakePhotosCachingImageManager::deliver(PhotosImageRequestID requestID, const PhotosImageResult& result)
{
    ResultHandler handler;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t index = 0; index < requests_.size(); ++index) {
            if (requests_[index].id == requestID)
                handler = handlers_[index];
        }
    }
    if (!handler)
        return false;
    handler(result);
    return true;
}

void FakePhotosCachingImageManager::deliverDuringRequest(std::vector<PhotosImageResult> results)
{
    std::lock_guard lock(mutex_);
    resultsDuringRequest_ = std::move(results);
}

std::vector<FakePhotosCachingImageManager::CachingCall> FakePhotosCachingImageManager::cachingCalls() const
{
    std::lock_guard lock(mutex_);
    return cachingCalls_;
}

std::vector<FakePhotosCachingImageManager::Request> FakePhotosCachingImageManager::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<PhotosImageRequestID> FakePhotosCachingImageManager::cancelledRequestIDs() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

} // namespace vantrel
