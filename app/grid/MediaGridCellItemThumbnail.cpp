#include "app/grid/MediaGridCellItem.h"

#include "Kestrum/endpoint/ProgressiveImageMediaEndpoint.h"
#include "Kestrum/renditions/ImageOrientationRenderer.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "app/grid/ThumbnailRequestIdentity.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <variant>

namespace vantrel {

namespace {

Q_LOGGING_CATEGORY(cellThumbnailLog, "com.brenvik.Vantrel.MediaGridCellItem")

qint64 largerSide(const QImage& image)
{
    return std::max(image.width(), image.height());
}

} // namespace

MediaGridCellItem::ThumbnailState MediaGridCellItem::thumbnailState() const
{
    if (showsFailureImage_)
        return ThumbnailState::failed;
    if (!decodedThumbnail_)
        return isLoadingIndicatorVisible_ || thumbnailTask_ || applePhotosThumbnailRequest_ ? ThumbnailState::loading
                                                                                            : ThumbnailState::empty;
    return decodedThumbnailIsFinal_ ? ThumbnailState::shown : ThumbnailState::provisional;
}

void MediaGridCellItem::cancelThumbnailTask()
{
    if (thumbnailTask_)
        thumbnailTask_->request_stop();
    thumbnailTask_.reset();
    if (cancelThumbnailRead_)
        cancelThumbnailRead_();
    cancelThumbnailRead_ = nullptr;
}

void MediaGridCellItem::clearShownThumbnail()
{
    thumbnailScalesUp_ = false;
    shownImage_ = QImage();
    scaledThumbnail_ = QImage();
    showsFailureImage_ = false;
}

void MediaGridCellItem::cancelApplePhotosRequests()
{
    if (applePhotosThumbnailRequest_) {
        if (const auto loader = applePhotosThumbnailLoader_.lock())
            loader->cancelRequest(*applePhotosThumbnailRequest_);
        applePhotosThumbnailRequest_.reset();
    }
    applePhotosThumbnailLoader_.reset();
}

kestrum::ImageReadRequest MediaGridCellItem::thumbnailReadRequest(const MediaGridItemPresentation& presentation,
                                                                  qint64 maxDimension,
                                                                  kestrum::ImageRenditionPreferences preferences)
{
    if (presentation.representedAsset)
        preferences.assetPreference = presentation.representedAsset->kind == kestrum::MediaAssetKind::raw
                                          ? kestrum::ImageAssetPreference::rawOnly
                                          : kestrum::ImageAssetPreference::processedOnly;
    return {presentation.snapshot.cullable.ref, kestrum::ImageRenditionTarget::thumbnail(maxDimension), preferences};
}

void MediaGridCellItem::requestThumbnail(const MediaGridItemPresentation& presentation, const ThumbnailRequest& request)
{
    if (!currentID_ || *currentID_ != presentation.id)
        return;
    const ThumbnailIdentity identity{presentation.id, request.session.get(), request.requestIdentity,
                                     presentation.decodedOrientation};
    if (thumbnailIdentity_ && *thumbnailIdentity_ == identity)
        return;
    cancelThumbnailTask();
    cancelApplePhotosRequests();
    isLoadingIndicatorVisible_ = false;
    applePhotosThumbnailLoader_ = request.applePhotosLoader;
    const bool staysSameItem =
        decodedThumbnail_ && thumbnailIdentity_ && thumbnailIdentity_->presentationID == identity.presentationID;
    thumbnailIdentity_ = identity;
    const kestrum::EXIFOrientation decodedOrientation = presentation.decodedOrientation;

    if (!request.session) {
        if (!staysSameItem) {
            clearShownThumbnail();
            decodedThumbnail_.reset();
            presentedThumbnailOrientation_ = decodedOrientation;
            if (cropPreviewOverlay_)
                cropPreviewOverlay_->reset(shownImage_);
        }
        emit needsDisplay();
        return;
    }

    // The read requests and their keys.
    const kestrum::CullableRef& ref = presentation.snapshot.cullable.ref;
    const kestrum::ImageReadRequest primaryRequest =
        thumbnailReadRequest(presentation, request.maxDimension, request.preferences);
    const kestrum::ImageRenditionPreferences& preferences = primaryRequest.preferences;
    std::optional<kestrum::ImageReadRequest> fallbackRequest;
    if (request.fallbackPreferences)
        fallbackRequest = thumbnailReadRequest(presentation, request.maxDimension, *request.fallbackPreferences);
    const QString primaryKey = makeThumbnailRequestIdentity(presentation.id, request.session.get(),
                                                            request.requestIdentity, decodedOrientation);
    std::optional<QString> fallbackKey;
    if (request.fallbackRequestIdentity)
        fallbackKey = makeThumbnailRequestIdentity(presentation.id, request.session.get(),
                                                   *request.fallbackRequestIdentity, decodedOrientation);

    if (!staysSameItem) {
        presentedThumbnailOrientation_ = decodedOrientation;
        if (cropPreviewOverlay_)
            cropPreviewOverlay_->reset(shownImage_);
        auto takeCached = [&](const MediaGridThumbnailCacheEntry& entry) {
            decodedThumbnail_ = entry.image;
            decodedThumbnailIsFinal_ = true;
            decodedThumbnailOrientation_ = decodedOrientation;
            presentDecodedThumbnail();
            updateCropPreview();
            emit needsDisplay();
        };
        if (storesLoadedImageInThumbnailCache_ && thumbnailCache_) {
            if (fallbackKey) {
                if (const auto entry = thumbnailCache_->entry(*fallbackKey)) {
                    takeCached(*entry);
                    return;
                }
            }
            const qint64 requiredSize =
                preferences.embeddedPreviewSelection == kestrum::EmbeddedPreviewSelection::smallest
                    ? 1
                    : request.maxDimension;
            if (const auto entry = thumbnailCache_->entry(primaryKey, requiredSize)) {
                takeCached(*entry);
                return;
            }
        }
        clearShownThumbnail();
        decodedThumbnail_.reset();
        decodedThumbnailIsFinal_ = false;
    }
    isLoadingIndicatorVisible_ = shownImage_.isNull();

    if (!presentation.representedAsset && request.applePhotosLoader) {
        QPointer<MediaGridCellItem> weak(this);
        const QString presentationID = presentation.id;
        applePhotosThumbnailRequest_ = request.applePhotosLoader->requestThumbnail(
            ref.rawValue,
            [weak, presentationID, identity, primaryKey](const ApplePhotosThumbnailLoader::Update& update) {
                if (!weak)
                    return;
                const bool isImage = update.kind == ApplePhotosThumbnailLoader::Update::Kind::image;
                weak->handleApplePhotosThumbnailUpdate(isImage ? std::optional<QImage>(update.image) : std::nullopt,
                                                       update.isFinal, presentationID, identity, primaryKey);
            });
        emit needsDisplay();
        return;
    }
    runThumbnailLoad(request.session, presentation.id, identity, primaryRequest, primaryKey, fallbackRequest,
                     fallbackKey, false);
    emit needsDisplay();
}

void MediaGridCellItem::runThumbnailLoad(std::shared_ptr<kestrum::MediaSession> session, const QString& presentationID,
                                         const ThumbnailIdentity& identity,
                                         const kestrum::ImageReadRequest& primaryRequest, const QString& primaryKey,
                                         const std::optional<kestrum::ImageReadRequest>& fallbackRequest,
                                         const std::optional<QString>& fallbackKey, bool hasPrefetchRequest)
{
    cancelThumbnailTask();
    std::stop_source task;
    thumbnailTask_ = task;
    const std::stop_token stop = task.get_token();
    // Started from the event loop, as results always arrive after the
    // request returns.
    QMetaObject::invokeMethod(
        this,
        [this, stop, session = std::move(session), presentationID, identity, primaryRequest, primaryKey,
         fallbackRequest, fallbackKey, hasPrefetchRequest] {
            if (!stop.stop_requested())
                startThumbnailRead(session, stop, presentationID, identity, primaryRequest, primaryKey, fallbackRequest,
                                   fallbackKey, hasPrefetchRequest);
        },
        Qt::QueuedConnection);
}

void MediaGridCellItem::startThumbnailRead(const std::shared_ptr<kestrum::MediaSession>& session,
                                           const std::stop_token& stop, const QString& presentationID,
                                           const ThumbnailIdentity& identity,
                                           const kestrum::ImageReadRequest& primaryRequest, const QString& primaryKey,
                                           const std::optional<kestrum::ImageReadRequest>& fallbackRequest,
                                           const std::optional<QString>& fallbackKey, bool hasPrefetchRequest)
{
    // The session's caches are in memory: looked up here, at once.
    if (fallbackRequest && fallbackKey) {
        if (const auto rendition = session->cachedRendition(*fallbackRequest)) {
            applyLoadedRendition(rendition->image, presentationID, identity, *fallbackKey);
            return;
        }
    }
    if (const auto rendition = session->cachedRendition(primaryRequest)) {
        applyLoadedRendition(rendition->image, presentationID, identity, primaryKey);
        return;
    }
    // The read runs in the rendition service, which hands its updates back
    // here as they come: no thread waits for them on the cell's behalf.
    auto updates = std::make_shared<kestrum::ChannelReceiver<kestrum::ImageRenditionUpdateResult>>(
        session->renditionUpdates(primaryRequest, kestrum::ImageRenditionRequestPriority::interactive));
    // Cancelling the load lets the service stop the read.
    cancelThumbnailRead_ = [weak = std::weak_ptr(updates)] {
        if (const auto receiver = weak.lock())
            receiver->cancel();
    };
    struct LoadState {
        bool deliveredAny = false;
        bool failed = false;
        std::optional<QImage> finalImage;
    };
    auto state = std::make_shared<LoadState>();
    QPointer<MediaGridCellItem> cell(this);
    receiveOnGuiThread<kestrum::ImageRenditionUpdateResult>(
        this, stop, updates,
        [cell, stop, state, presentationID, identity, primaryKey,
         hasPrefetchRequest](kestrum::ImageRenditionUpdateResult next) {
            if (state->failed || !cell || stop.stop_requested())
                return;
            if (auto* failure = std::get_if<std::exception_ptr>(&next)) {
                state->failed = true;
                try {
                    std::rethrow_exception(*failure);
                } catch (const std::exception& error) {
                    qCDebug(cellThumbnailLog) << "thumbnail load failed:" << error.what();
                } catch (...) {
                }
                cell->showThumbnailFailure(presentationID, identity);
                return;
            }
            const kestrum::ImageRenditionUpdate& update = std::get<kestrum::ImageRenditionUpdate>(next);
            state->deliveredAny = true;
            if (hasPrefetchRequest) {
                if (update.isFinal)
                    state->finalImage = update.rendition.image;
                return;
            }
            cell->applyProgressiveUpdate(update.rendition.image, update.isFinal, presentationID, identity, primaryKey);
        },
        [cell, stop, state, presentationID, identity, primaryKey, hasPrefetchRequest] {
            if (state->failed || !cell || stop.stop_requested())
                return;
            if (hasPrefetchRequest && state->finalImage)
                cell->applyLoadedRendition(*state->finalImage, presentationID, identity, primaryKey);
            else if (!state->deliveredAny || hasPrefetchRequest)
                cell->showThumbnailFailure(presentationID, identity);
        });
}

bool MediaGridCellItem::acceptsResult(const QString& presentationID, const ThumbnailIdentity& identity) const
{
    return currentID_ && *currentID_ == presentationID && thumbnailIdentity_ && *thumbnailIdentity_ == identity;
}

void MediaGridCellItem::storeInThumbnailCache(const QString& key, const QImage& image)
{
    if (thumbnailCache_)
        thumbnailCache_->store(key, image);
}

void MediaGridCellItem::takeDecodedImage(const QImage& image, const ThumbnailIdentity& identity)
{
    decodedThumbnail_ = image;
    decodedThumbnailOrientation_ = identity.decodedOrientation;
    presentDecodedThumbnail();
    updateCropPreview();
    emit needsDisplay();
}

void MediaGridCellItem::applyLoadedRendition(const QImage& image, const QString& presentationID,
                                             const ThumbnailIdentity& identity, const QString& key)
{
    if (!acceptsResult(presentationID, identity))
        return;
    thumbnailTask_.reset();
    if (storesLoadedImageInThumbnailCache_)
        storeInThumbnailCache(key, image);
    decodedThumbnailIsFinal_ = true;
    takeDecodedImage(image, identity);
    if (onLoadedImage_)
        onLoadedImage_(image);
}

void MediaGridCellItem::applyProgressiveUpdate(const QImage& image, bool isFinal, const QString& presentationID,
                                               const ThumbnailIdentity& identity, const QString& key)
{
    if (!acceptsResult(presentationID, identity))
        return;
    if (decodedThumbnail_ && (!isFinal || largerSide(image) < largerSide(*decodedThumbnail_)))
        return;
    if (storesLoadedImageInThumbnailCache_)
        storeInThumbnailCache(key, image);
    decodedThumbnailIsFinal_ = isFinal;
    if (isFinal)
        thumbnailTask_.reset();
    takeDecodedImage(image, identity);
    if (onLoadedImage_)
        onLoadedImage_(image);
}

void MediaGridCellItem::handleApplePhotosThumbnailUpdate(const std::optional<QImage>& image, bool isFinal,
                                                         const QString& presentationID,
                                                         const ThumbnailIdentity& identity, const QString& key)
{
    if (!image || image->isNull()) {
        showThumbnailFailure(presentationID, identity);
        return;
    }
    if (!acceptsResult(presentationID, identity))
        return;
    if (decodedThumbnail_ && (!isFinal || largerSide(*image) < largerSide(*decodedThumbnail_)))
        return;
    if (isFinal) {
        // Photos-library images are kept whatever the host says.
        storeInThumbnailCache(key, *image);
        applePhotosThumbnailRequest_.reset();
    }
    decodedThumbnailIsFinal_ = isFinal;
    takeDecodedImage(*image, identity);
}

void MediaGridCellItem::presentDecodedThumbnail()
{
    if (!decodedThumbnail_ || !presentation_)
        return;
    isLoadingIndicatorVisible_ = false;
    showsFailureImage_ = false;
    shownImage_ = kestrum::ImageOrientationRenderer::rendered(*decodedThumbnail_, decodedThumbnailOrientation_,
                                                              presentation_->displayOrientation);
    thumbnailScalesUp_ = true;
    presentedThumbnailOrientation_ = presentation_->displayOrientation;
    emit needsDisplay();
}

QImage MediaGridCellItem::scaledThumbnail(const QSizeF& logicalSize, qreal ratio) const
{
    const QSize pixels = (logicalSize * ratio).toSize().expandedTo(QSize(1, 1));
    if (shownImage_.isNull() || pixels == shownImage_.size())
        return shownImage_;
    if (scaledThumbnailSourceKey_ != shownImage_.cacheKey() || scaledThumbnail_.size() != pixels ||
        scaledThumbnail_.devicePixelRatio() != ratio) {
        scaledThumbnail_ = shownImage_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaledThumbnail_.setDevicePixelRatio(ratio);
        scaledThumbnailSourceKey_ = shownImage_.cacheKey();
    }
    return scaledThumbnail_;
}

void MediaGridCellItem::showThumbnailFailure(const QString& presentationID, const ThumbnailIdentity& identity)
{
    if (!acceptsResult(presentationID, identity))
        return;
    thumbnailTask_.reset();
    decodedThumbnail_.reset();
    decodedThumbnailIsFinal_ = false;
    isLoadingIndicatorVisible_ = false;
    if (cropPreviewOverlay_)
        cropPreviewOverlay_->reset(shownImage_);
    shownImage_ = QImage();
    thumbnailScalesUp_ = false;
    showsFailureImage_ = true;
    emit needsDisplay();
}

} // namespace vantrel
