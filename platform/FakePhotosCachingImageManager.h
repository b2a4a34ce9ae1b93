#pragma once

#include "platform/PhotosCachingImageManager.h"

#include <QStringList>

#include <mutex>
#include <vector>

namespace vantrel {

// An image manager driven by hand, for tests: it records every call, and a
// test delivers results to a request with deliver() on whatever thread it
// likes. Results queued with deliverDuringRequest() are delivered inside
// the next requestImage() call, before it returns. Thread-safe.
class FakePhotosCachingImageManager final : public PhotosCachingImageManager {
public:
    enum class CachingCallKind { start, stop, stopAll };
    struct CachingCall {
        CachingCallKind kind;
        QStringList assetIdentifiers;
        QSize targetSize;
        PhotosImageContentMode contentMode = PhotosImageContentMode::aspectFit;
        PhotosImageRequestOptions options;
    };
    struct Request {
        PhotosImageRequestID id = 0;
        QString assetIdentifier;
        QSize targetSize;
        PhotosImageContentMode contentMode = PhotosImageContentMode::aspectFit;
        PhotosImageRequestOptions options;
    };

    void startCachingImages(const std::vector<PhotosAsset>& assets, QSize targetSize,
                            PhotosImageContentMode contentMode, const PhotosImageRequestOptions& options) override;
    void stopCachingImages(const std::vector<PhotosAsset>& assets, QSize targetSize, PhotosImageContentMode contentMode,
                           const PhotosImageRequestOptions& options) override;
    void stopCachingImagesForAllAssets() override;
    PhotosImageRequestID requestImage(const PhotosAsset& asset, QSize targetSize, PhotosImageContentMode contentMode,
                                      const PhotosImageRequestOptions& options, ResultHandler resultHandler) override;
    void cancelImageRequest(PhotosImageRequestID requestID) override;

    // Calls the request's result handler on the calling thread; false when
    // no such request was made.
    bool deliver(PhotosImageRequestID requestID, const PhotosImageResult& result);
    void deliverDuringRequest(std::vector<PhotosImageResult> results);

    std::vector<CachingCall> cachingCalls() const;
    std::vector<Request> requests() const;
    std::vector<PhotosImageRequestID> cancelledRequestIDs() const;

private:
    static QStringList identifiers(const std::vector<PhotosAsset>& assets);

    mutable std::mutex mutex_;
    std::vector<CachingCall> cachingCalls_;
    std::vector<Request> requests_;
    std::vector<ResultHandler> handlers_;
    std::vector<PhotosImageRequestID> cancelled_;
    std::vector<PhotosImageResult> resultsDuringRequest_;
    PhotosImageRequestID nextID_ = 1;
};

} // namespace vantrel
