#pragma once

#include "platform/PhotosCachingImageManager.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <stop_token>

namespace vantrel {

class PhotosLibrary;

// Grid thumbnails of photo library items, by the item's library identifier.
// Asks the library's caching image manager for one image per request and
// keeps a small, bounded set of assets cached ahead ("preheated") for the
// cells about to appear. Lives on the GUI thread: asset lookups run in the
// background, image results arrive on the library's threads, and both come
// back to the GUI thread before they touch the loader or reach the caller.
//
// A request sees zero or more preliminary images, then either the final
// image or one failure; nothing after that and nothing after
// cancelRequest(). The owner resets preheating before dropping the loader
// or changing maxDimension.
class ApplePhotosThumbnailLoader : public QObject {
    Q_OBJECT

public:
    // The caller's handle of one request; the only way to cancel it.
    struct RequestToken {
        QUuid id;
    };

    struct Update {
        enum class Kind { image, failure };
        Kind kind = Kind::failure;
        QImage image;
        // False for a preliminary, degraded image.
        bool isFinal = false;
    };
    using UpdateHandler = std::function<void(const Update&)>;

    ApplePhotosThumbnailLoader(std::shared_ptr<PhotosLibrary> library, int maxDimension, int maxPreheatedAssetCount,
                               QObject* parent = nullptr);
    ~ApplePhotosThumbnailLoader() override;

    // Edge in pixels of the square target of later caching and requests.
    int maxDimension() const { return maxDimension_; }
    void setMaxDimension(int maxDimension) { maxDimension_ = maxDimension; }
    int maxPreheatedAssetCount() const { return maxPreheatedAssetCount_; }

    // Starts one request; `onUpdate` is called on the GUI thread, possibly
    // before this returns.
    RequestToken requestThumbnail(const QString& localIdentifier, UpdateHandler onUpdate);
    // Ends the request without a further update; unknown or finished tokens
    // are ignored.
    void cancelRequest(const RequestToken& token);

    // Looks the assets up in one batch and caches them at thumbnail size;
    // at most maxPreheatedAssetCount stay cached, oldest evicted first.
    void preheat(const QStringList& localIdentifiers);
    void stopPreheating(const QStringList& localIdentifiers);
    // Forgets all preheating; running lookups and requests are left alone.
    void resetPreheating();

    // The preheated identifiers, oldest first.
    const QStringList& preheatedIdentifiers() const { return preheatedAssetOrder_; }

private:
    struct PendingImageRequest {
        RequestToken token;
        UpdateHandler onUpdate;
    };

    void startImageRequest(const RequestToken& token, const PhotosAsset& asset, const UpdateHandler& onUpdate,
                           bool usedPreheatedAsset);
    void finishPreheatFetch(const QUuid& lookupID, const QStringList& batch,
                            const QHash<QString, PhotosAsset>& assetsByIdentifier);
    void deliverImage(const QUuid& requestID, const UpdateHandler& onUpdate, const QImage& image, bool isDegraded);
    void deliverFailure(const QUuid& requestID, const UpdateHandler& onUpdate);
    PhotosImageRequestOptions cachingOptions() const;
    PhotosImageRequestOptions requestOptions() const;
    QSize targetSize() const { return QSize(maxDimension_, maxDimension_); }

    std::shared_ptr<PhotosLibrary> library_;
    std::unique_ptr<PhotosCachingImageManager> imageManager_;
    const int maxPreheatedAssetCount_;
    int maxDimension_;
    QHash<QString, PhotosAsset> preheatedAssets_;
    QStringList preheatedAssetOrder_;
    QSet<QString> pendingPreheatIdentifiers_;
    QHash<QString, QUuid> preheatFetchTaskIDsByIdentifier_;
    QSet<QUuid> preheatFetchTasks_;
    QHash<QString, QHash<QUuid, PendingImageRequest>> pendingImageRequests_;
    QHash<QUuid, QString> pendingImageRequestIdentifiers_;
    QHash<QUuid, std::stop_source> assetFetchTasks_;
    QSet<QUuid> activeRequestTokens_;
    QHash<QUuid, PhotosImageRequestID> imageRequestIDs_;
};

} // namespace vantrel
