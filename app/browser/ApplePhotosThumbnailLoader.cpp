#include "app/browser/ApplePhotosThumbnailLoader.h"

#include "app/common/BackgroundCall.h"
#include "platform/PhotosLibrary.h"

#include "Kestrum/core/Logging.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <chrono>

namespace vantrel {

namespace {

KESTRUM_LOGGING_CATEGORY(lcApplePhotosThumbnails, KESTRUM_LOG_SUBSYSTEM_APP, "ApplePhotosThumbnails")

const char* thumbnailLoaderBoolText(bool value)
{
    return value ? "true" : "false";
}

// Runs `delivery` on the GUI thread: at once when already there (inside the
// library's result handler), else queued.
void performThumbnailDeliveryOnMain(QThread* mainThread, std::function<void()> delivery)
{
    if (QThread::currentThread() == mainThread) {
        delivery();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(delivery), Qt::QueuedConnection);
}

} // namespace

ApplePhotosThumbnailLoader::ApplePhotosThumbnailLoader(std::shared_ptr<PhotosLibrary> library, int maxDimension,
                                                       int maxPreheatedAssetCount, QObject* parent)
    : QObject(parent), library_(std::move(library)), imageManager_(library_->makeCachingImageManager()),
      maxPreheatedAssetCount_(maxPreheatedAssetCount), maxDimension_(maxDimension)
{
}

// Only the tables go: image requests and caching are the owner's to stop
// (it resets the loader first), and late results find the loader gone.
ApplePhotosThumbnailLoader::~ApplePhotosThumbnailLoader() = default;

PhotosImageRequestOptions ApplePhotosThumbnailLoader::cachingOptions() const
{
    PhotosImageRequestOptions options;
    options.deliveryMode = PhotosImageDeliveryMode::highQualityFormat;
    options.resizeMode = PhotosImageResizeMode::fast;
    options.version = PhotosImageVersion::current;
    options.isSynchronous = false;
    options.isNetworkAccessAllowed = false;
    return options;
}

PhotosImageRequestOptions ApplePhotosThumbnailLoader::requestOptions() const
{
    PhotosImageRequestOptions options = cachingOptions();
    options.isNetworkAccessAllowed = true;
    return options;
}

ApplePhotosThumbnailLoader::RequestToken ApplePhotosThumbnailLoader::requestThumbnail(const QString& localIdentifier,
                                                                                      UpdateHandler onUpdate)
{
    const RequestToken token{QUuid::createUuid()};
    if (auto preheated = preheatedAssets_.constFind(localIdentifier); preheated != preheatedAssets_.constEnd()) {
        const PhotosAsset asset = *preheated;
        startImageRequest(token, asset, onUpdate, true);
        return token;
    }
    if (preheatFetchTaskIDsByIdentifier_.contains(localIdentifier)) {
        pendingImageRequests_[localIdentifier].insert(token.id, PendingImageRequest{token, std::move(onUpdate)});
        pendingImageRequestIdentifiers_.insert(token.id, localIdentifier);
        return token;
    }
    std::stop_source stop;
    assetFetchTasks_.insert(token.id, stop);
    std::shared_ptr<PhotosLibrary> library = library_;
    auto lookUp = [library, localIdentifier](std::stop_token) -> std::optional<PhotosAsset> {
        const std::vector<PhotosAsset> assets = library->fetchAssets({localIdentifier});
        if (assets.empty())
            return std::nullopt;
        return assets.front();
    };
    auto finish = [this, token, onUpdate](std::optional<PhotosAsset> asset) {
        if (assetFetchTasks_.remove(token.id) == 0)
            return;
        if (asset)
            startImageRequest(token, *asset, onUpdate, false);
        else if (onUpdate)
            onUpdate(Update{Update::Kind::failure, {}, false});
    };
    runInBackground(this, stop.get_token(), std::move(lookUp), finish,
                    [finish](std::exception_ptr) { finish(std::nullopt); });
    return token;
}

void ApplePhotosThumbnailLoader::startImageRequest(const RequestToken& token, const PhotosAsset& asset,
                                                   const UpdateHandler& onUpdate, bool usedPreheatedAsset)
{
    const auto startedAt = std::chrono::steady_clock::now();
    activeRequestTokens_.insert(token.id);
    QPointer<ApplePhotosThumbnailLoader> guard(this);
    QThread* mainThread = thread();
    const QUuid requestID = token.id;
    const QString identifier = asset.localIdentifier;
    const int requestedDimension = maxDimension_;
    auto handleResult = [guard, mainThread, requestID, onUpdate, startedAt, identifier, requestedDimension,
                         usedPreheatedAsset](const PhotosImageResult& result) {
        auto deliverFailure = [&] {
            performThumbnailDeliveryOnMain(mainThread, [guard, requestID, onUpdate] {
                if (guard)
                    guard->deliverFailure(requestID, onUpdate);
            });
        };
        bool isDegraded = false;
        if (result.info) {
            if (result.info->isCancelled)
                return;
            if (result.info->error) {
                deliverFailure();
                return;
            }
            isDegraded = result.info->isDegraded;
        }
        if (!result.image.isNull()) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
            qCDebug(lcApplePhotosThumbnails).noquote()
                << QStringLiteral("Thumbnail callback: asset=%1 target=%2 degraded=%3 pixels=%4x%5 elapsed=%6s "
                                  "usedPreheatedAsset=%7")
                       .arg(identifier)
                       .arg(requestedDimension)
                       .arg(QLatin1String(thumbnailLoaderBoolText(isDegraded)))
                       .arg(result.image.width())
                       .arg(result.image.height())
                       .arg(elapsed, 0, 'f', 3)
                       .arg(QLatin1String(thumbnailLoaderBoolText(usedPreheatedAsset)));
            const QImage image = result.image;
            performThumbnailDeliveryOnMain(mainThread, [guard, requestID, onUpdate, image, isDegraded] {
                if (guard)
                    guard->deliverImage(requestID, onUpdate, image, isDegraded);
            });
            return;
        }
        if (isDegraded)
            return;
        deliverFailure();
    };
    const PhotosImageRequestID imageRequestID = imageManager_->requestImage(
        asset, targetSize(), PhotosImageContentMode::aspectFit, requestOptions(), std::move(handleResult));
    // The handler may have finished the request inside the call.
    if (guard && activeRequestTokens_.contains(requestID))
        imageRequestIDs_.insert(requestID, imageRequestID);
}

void ApplePhotosThumbnailLoader::deliverImage(const QUuid& requestID, const UpdateHandler& onUpdate,
                                              const QImage& image, bool isDegraded)
{
    if (!activeRequestTokens_.contains(requestID))
        return;
    if (!isDegraded) {
        activeRequestTokens_.remove(requestID);
        imageRequestIDs_.remove(requestID);
    }
    if (onUpdate)
        onUpdate(Update{Update::Kind::image, image, !isDegraded});
}

void ApplePhotosThumbnailLoader::deliverFailure(const QUuid& requestID, const UpdateHandler& onUpdate)
{
    if (!activeRequestTokens_.remove(requestID))
        return;
    imageRequestIDs_.remove(requestID);
    if (onUpdate)
        onUpdate(Update{Update::Kind::failure, {}, false});
}

void ApplePhotosThumbnailLoader::cancelRequest(const RequestToken& token)
{
    if (auto task = assetFetchTasks_.find(token.id); task != assetFetchTasks_.end()) {
        task->request_stop();
        assetFetchTasks_.erase(task);
    }
    if (auto pending = pendingImageRequestIdentifiers_.find(token.id);
        pending != pendingImageRequestIdentifiers_.end()) {
        const QString identifier = *pending;
        pendingImageRequestIdentifiers_.erase(pending);
        if (auto waiting = pendingImageRequests_.find(identifier); waiting != pendingImageRequests_.end()) {
            waiting->remove(token.id);
            if (waiting->isEmpty())
                pendingImageRequests_.erase(waiting);
        }
    }
    activeRequestTokens_.remove(token.id);
    if (auto started = imageRequestIDs_.find(token.id); started != imageRequestIDs_.end()) {
        const PhotosImageRequestID imageRequestID = *started;
        imageRequestIDs_.erase(started);
        imageManager_->cancelImageRequest(imageRequestID);
    }
}

void ApplePhotosThumbnailLoader::preheat(const QStringList& localIdentifiers)
{
    QSet<QString> seen;
    QStringList batch;
    for (const QString& identifier : localIdentifiers) {
        if (seen.contains(identifier))
            continue;
        seen.insert(identifier);
        if (preheatedAssets_.contains(identifier))
            continue;
        pendingPreheatIdentifiers_.insert(identifier);
        if (!preheatFetchTaskIDsByIdentifier_.contains(identifier))
            batch.append(identifier);
    }
    if (batch.isEmpty())
        return;
    const QUuid lookupID = QUuid::createUuid();
    for (const QString& identifier : batch)
        preheatFetchTaskIDsByIdentifier_.insert(identifier, lookupID);
    preheatFetchTasks_.insert(lookupID);
    std::shared_ptr<PhotosLibrary> library = library_;
    auto lookUp = [library, batch](std::stop_token) {
        QHash<QString, PhotosAsset> assetsByIdentifier;
        for (const PhotosAsset& asset : library->fetchAssets(batch))
            assetsByIdentifier.insert(asset.localIdentifier, asset);
        return assetsByIdentifier;
    };
    // Preheat lookups are never cancelled.
    runInBackground(
        this, std::stop_token(), std::move(lookUp),
        [this, lookupID, batch](const QHash<QString, PhotosAsset>& assets) {
            finishPreheatFetch(lookupID, batch, assets);
        },
        [this, lookupID, batch](std::exception_ptr) { finishPreheatFetch(lookupID, batch, {}); });
}

void ApplePhotosThumbnailLoader::finishPreheatFetch(const QUuid& lookupID, const QStringList& batch,
                                                    const QHash<QString, PhotosAsset>& assetsByIdentifier)
{
    preheatFetchTasks_.remove(lookupID);
    std::vector<PhotosAsset> toCache;
    for (const QString& identifier : batch) {
        if (auto running = preheatFetchTaskIDsByIdentifier_.find(identifier);
            running != preheatFetchTaskIDsByIdentifier_.end() && *running == lookupID)
            preheatFetchTaskIDsByIdentifier_.erase(running);
        if (!pendingPreheatIdentifiers_.remove(identifier))
            continue;
        if (preheatedAssets_.contains(identifier))
            continue;
        if (auto found = assetsByIdentifier.constFind(identifier); found != assetsByIdentifier.constEnd())
            toCache.push_back(*found);
    }
    if (!toCache.empty()) {
        const qsizetype overflow =
            preheatedAssets_.size() + static_cast<qsizetype>(toCache.size()) - maxPreheatedAssetCount_;
        if (overflow > 0)
            stopPreheating(preheatedAssetOrder_.mid(0, std::min(overflow, preheatedAssetOrder_.size())));
        for (const PhotosAsset& asset : toCache) {
            preheatedAssets_.insert(asset.localIdentifier, asset);
            preheatedAssetOrder_.append(asset.localIdentifier);
        }
        imageManager_->startCachingImages(toCache, targetSize(), PhotosImageContentMode::aspectFit, cachingOptions());
        qCDebug(lcApplePhotosThumbnails).noquote()
            << QStringLiteral("Started local thumbnail preheating: added=%1 total=%2 target=%3 network=false")
                   .arg(toCache.size())
                   .arg(preheatedAssets_.size())
                   .arg(maxDimension_);
    }
    for (const QString& identifier : batch) {
        auto waiting = pendingImageRequests_.find(identifier);
        if (waiting == pendingImageRequests_.end())
            continue;
        const QHash<QUuid, PendingImageRequest> parked = *waiting;
        pendingImageRequests_.erase(waiting);
        const auto found = assetsByIdentifier.constFind(identifier);
        const bool usedPreheatedAsset = preheatedAssets_.contains(identifier);
        for (const PendingImageRequest& request : parked) {
            pendingImageRequestIdentifiers_.remove(request.token.id);
            if (found != assetsByIdentifier.constEnd())
                startImageRequest(request.token, *found, request.onUpdate, usedPreheatedAsset);
            else if (request.onUpdate)
                request.onUpdate(Update{Update::Kind::failure, {}, false});
        }
    }
}

void ApplePhotosThumbnailLoader::stopPreheating(const QStringList& localIdentifiers)
{
    const QSet<QString> identifiers(localIdentifiers.begin(), localIdentifiers.end());
    for (const QString& identifier : identifiers)
        pendingPreheatIdentifiers_.remove(identifier);
    std::vector<PhotosAsset> removed;
    for (const QString& identifier : localIdentifiers) {
        if (auto preheated = preheatedAssets_.find(identifier); preheated != preheatedAssets_.end()) {
            removed.push_back(*preheated);
            preheatedAssets_.erase(preheated);
        }
    }
    preheatedAssetOrder_.removeIf(
        [&identifiers](const QString& identifier) { return identifiers.contains(identifier); });
    if (!removed.empty())
        imageManager_->stopCachingImages(removed, targetSize(), PhotosImageContentMode::aspectFit, cachingOptions());
}

void ApplePhotosThumbnailLoader::resetPreheating()
{
    pendingPreheatIdentifiers_.clear();
    if (preheatedAssets_.isEmpty())
        return;
    imageManager_->stopCachingImagesForAllAssets();
    preheatedAssets_.clear();
    preheatedAssetOrder_.clear();
}

} // namespace vantrel
