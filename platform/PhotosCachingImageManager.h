#pragma once

#include "platform/PhotosAsset.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vantrel {

// How an image is fitted into the asked size.
enum class PhotosImageContentMode { aspectFit = 0, aspectFill = 1 };
// Which images a request delivers: several of rising quality, only the best,
// or only a quick one.
enum class PhotosImageDeliveryMode { opportunistic = 0, highQualityFormat = 1, fastFormat = 2 };
enum class PhotosImageResizeMode { none = 0, fast = 1, exact = 2 };
// Which rendering of the asset: with the user's edits, without them, or the
// original file.
enum class PhotosImageVersion { current = 0, unadjusted = 1, original = 2 };

struct PhotosImageRequestOptions {
    PhotosImageDeliveryMode deliveryMode = PhotosImageDeliveryMode::opportunistic;
    PhotosImageResizeMode resizeMode = PhotosImageResizeMode::fast;
    PhotosImageVersion version = PhotosImageVersion::current;
    bool isSynchronous = false;
    // Whether the library may download the asset (from its cloud copy).
    bool isNetworkAccessAllowed = false;

    friend bool operator==(const PhotosImageRequestOptions&, const PhotosImageRequestOptions&) = default;
};

// What the library says about one delivered result.
struct PhotosImageResultInfo {
    // The request was cancelled; the result carries nothing.
    bool isCancelled = false;
    // The request failed, with the library's description.
    std::optional<QString> error;
    // A preliminary, lower-quality image; a better one follows.
    bool isDegraded = false;
};

// One result of an image request: an image (null when none came) and,
// usually, the library's description of it.
struct PhotosImageResult {
    QImage image;
    std::optional<PhotosImageResultInfo> info;
};

// The library's number of one running image request.
using PhotosImageRequestID = qint32;

// The library's image manager, which keeps images of chosen assets ready
// ahead of need ("caching") and answers image requests. Result handlers run
// on whatever thread the library chooses, possibly inside requestImage()
// before it returns; a request may deliver several results (degraded ones,
// then the final one).
class PhotosCachingImageManager {
public:
    virtual ~PhotosCachingImageManager();

    virtual void startCachingImages(const std::vector<PhotosAsset>& assets, QSize targetSize,
                                    PhotosImageContentMode contentMode, const PhotosImageRequestOptions& options) = 0;
    virtual void stopCachingImages(const std::vector<PhotosAsset>& assets, QSize targetSize,
                                   PhotosImageContentMode contentMode, const PhotosImageRequestOptions& options) = 0;
    virtual void stopCachingImagesForAllAssets() = 0;

    using ResultHandler = std::function<void(const PhotosImageResult&)>;
    virtual PhotosImageRequestID requestImage(const PhotosAsset& asset, QSize targetSize,
                                              PhotosImageContentMode contentMode,
                                              const PhotosImageRequestOptions& options,
                                              ResultHandler resultHandler) = 0;
    virtual void cancelImageRequest(PhotosImageRequestID requestID) = 0;
};

} // namespace vantrel
