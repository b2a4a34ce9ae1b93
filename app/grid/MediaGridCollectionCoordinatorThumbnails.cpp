#include "app/grid/MediaGridCollectionCoordinator.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/ProgressiveImageMediaEndpoint.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/ApplePhotosThumbnailLoader.h"
#include "app/common/BackgroundCall.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "app/grid/ThumbnailRequestIdentity.h"
#include "platform/UnavailablePhotosLibrary.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

namespace vantrel {

namespace {

// The pixel width beyond which no cell can grow; keeps the arithmetic in
// range for any width.
constexpr double largestPixelWidth = 1 << 20;

QString sizedIdentity(const QString& base, const QString& kind, int maxDimension)
{
    return kind.isEmpty() ? base + QLatin1Char('|') + QString::number(maxDimension)
                          : base + QLatin1Char('|') + kind + QLatin1Char('|') + QString::number(maxDimension);
}

} // namespace

// ---- Pixel sizes and requests ----

int MediaGridCollectionCoordinator::thumbnailPixelDimension(double width, double scale)
{
    double pixels = width * scale;
    if (!std::isfinite(pixels) || pixels < 2)
        pixels = 1;
    pixels = std::min(std::ceil(pixels), largestPixelWidth);
    const int whole = int(pixels);
    return (whole + 63) / 64 * 64;
}

int MediaGridCollectionCoordinator::thumbnailPixelDimension(double cellWidth) const
{
    return thumbnailPixelDimension(cellWidth, thumbnailScale());
}

double MediaGridCollectionCoordinator::thumbnailScale() const
{
    if (collectionView_) {
        if (const QWindow* window = collectionView_->window()->windowHandle())
            return window->devicePixelRatio();
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 2.0;
}

std::optional<double> MediaGridCollectionCoordinator::cellWidth(const std::optional<IndexPath>& indexPath) const
{
    if (!collectionView_ || !indexPath)
        return std::nullopt;
    const std::optional<QRectF> frame = collectionView_->gridLayout().itemFrame(*indexPath);
    if (!frame)
        return std::nullopt;
    return frame->width();
}

bool MediaGridCollectionCoordinator::isFilesystemSource() const
{
    return sourceEndpoint_ && sourceEndpoint_->kind() == kestrum::MediaEndpointKind::filesystem;
}

MediaGridCellItem::ThumbnailRequest
MediaGridCollectionCoordinator::thumbnailRequest(const std::optional<IndexPath>& indexPath)
{
    MediaGridCellItem::ThumbnailRequest request;
    request.session = mediaSession_;
    request.applePhotosLoader = applePhotosThumbnailLoader_;
    const QString& base = configuration_.thumbnailRequestIdentity;
    const kestrum::ImageRenditionPreferences& configured = configuration_.thumbnailPreferences;
    const bool scrollingPreviews = usesScrollingPreviews();
    std::optional<int> pixels;
    if (const std::optional<double> width = cellWidth(indexPath))
        pixels = thumbnailPixelDimension(*width);

    if (pixels && isFilesystemSource() && *pixels <= smallestPreviewMaxDimension) {
        const int size = std::min(*pixels, thumbnailMaxDimension);
        request.maxDimension = size;
        request.requestIdentity = sizedIdentity(base, QStringLiteral("smallestPreview"), size);
        request.preferences = {configured.assetPreference, kestrum::RawDecodingPreference::embeddedPreview(),
                               kestrum::EmbeddedPreviewSelection::smallest,
                               kestrum::ProcessedImageDecodingPreference::embeddedThumbnail,
                               configured.allowsLibRawHalfSize};
    } else if (scrollingPreviews) {
        request.maxDimension = thumbnailMaxDimension;
        request.requestIdentity = sizedIdentity(base, QStringLiteral("scrollingPreview"), thumbnailMaxDimension);
        request.preferences = {configured.assetPreference, kestrum::RawDecodingPreference::embeddedPreview(),
                               kestrum::EmbeddedPreviewSelection::smallestSatisfyingTarget,
                               configured.processedImageDecoding, configured.allowsLibRawHalfSize};
    } else if (applePhotosThumbnailLoader_ && pixels) {
        const int size = std::min(*pixels, thumbnailMaxDimension);
        if (applePhotosThumbnailLoader_->maxDimension() != size) {
            applePhotosThumbnailLoader_->resetPreheating();
            applePhotosThumbnailLoader_->setMaxDimension(size);
        }
        request.maxDimension = size;
        request.requestIdentity = sizedIdentity(base, QString(), size);
        request.preferences = configured;
    } else {
        request.maxDimension = thumbnailMaxDimension;
        request.requestIdentity = sizedIdentity(base, QString(), thumbnailMaxDimension);
        request.preferences = configured;
    }

    if (scrollingPreviews) {
        request.fallbackRequestIdentity = sizedIdentity(base, QString(), thumbnailMaxDimension);
        request.fallbackPreferences = configured;
    }
    return request;
}

void MediaGridCollectionCoordinator::refreshVisibleThumbnails()
{
    if (!collectionView_)
        return;
    for (const IndexPath& indexPath : collectionView_->indexPathsForVisibleItems()) {
        const std::optional<BrowserItemID> id = itemIdentifier(indexPath);
        if (!id)
            continue;
        const MediaGridItemPresentation* item = presentationPointer(*id);
        MediaGridCellItem* cell = collectionView_->item(indexPath);
        if (item && cell)
            cell->requestThumbnail(*item, thumbnailRequest(indexPath));
    }
}

// ---- The Photos-library loader ----

void MediaGridCollectionCoordinator::updateApplePhotosThumbnailLoader()
{
    if (sourceEndpoint_ && sourceEndpoint_->kind() == kestrum::MediaEndpointKind::applePhotos) {
        if (!applePhotosThumbnailLoader_) {
            if (!photosLibrary_)
                photosLibrary_ = std::make_shared<UnavailablePhotosLibrary>();
            applePhotosThumbnailLoader_ = std::make_shared<ApplePhotosThumbnailLoader>(
                photosLibrary_, thumbnailMaxDimension, int(maxPreheatedAssetCount));
        }
        return;
    }
    if (applePhotosThumbnailLoader_) {
        applePhotosThumbnailLoader_->resetPreheating();
        applePhotosThumbnailLoader_.reset();
    }
}

void MediaGridCollectionCoordinator::setPhotosLibrary(std::shared_ptr<PhotosLibrary> library)
{
    if (library == photosLibrary_)
        return;
    photosLibrary_ = std::move(library);
    if (applePhotosThumbnailLoader_) {
        applePhotosThumbnailLoader_->resetPreheating();
        applePhotosThumbnailLoader_.reset();
    }
    updateApplePhotosThumbnailLoader();
}

QStringList MediaGridCollectionCoordinator::applePhotosIdentifiers(const std::vector<IndexPath>& indexPaths) const
{
    QStringList identifiers;
    for (const IndexPath& indexPath : indexPaths) {
        const std::optional<BrowserItemID> id = itemIdentifier(indexPath);
        if (!id)
            continue;
        if (const MediaGridItemPresentation* item = presentationPointer(*id))
            identifiers.append(item->snapshot.cullable.ref.rawValue);
    }
    return identifiers;
}

// ---- Prefetching ----

void MediaGridCollectionCoordinator::resetThumbnailWork()
{
    if (applePhotosThumbnailLoader_)
        applePhotosThumbnailLoader_->resetPreheating();
    for (std::stop_source& task : thumbnailPrefetchTasks_)
        task.request_stop();
    thumbnailPrefetchTasks_.clear();
    const auto cancels = std::exchange(thumbnailPrefetchReadCancels_, {});
    for (const std::function<void()>& cancelRead : cancels)
        cancelRead();
}

int MediaGridCollectionCoordinator::prefetchWindow(qsizetype visibleItemCount)
{
    const qsizetype window = 2 * std::max<qsizetype>(visibleItemCount, 1);
    if (window < 25)
        return 24;
    return int(std::min<qsizetype>(window, 96));
}

std::vector<MediaGridCollectionCoordinator::IndexPath>
MediaGridCollectionCoordinator::orderedPrefetchIndexPaths(const std::vector<IndexPath>& indexPaths) const
{
    std::vector<std::pair<qsizetype, IndexPath>> positioned;
    positioned.reserve(indexPaths.size());
    for (const IndexPath& indexPath : indexPaths) {
        const std::optional<BrowserItemID> id = itemIdentifier(indexPath);
        if (!id)
            continue;
        const auto position = idToIndex_.constFind(*id);
        if (position != idToIndex_.cend())
            positioned.emplace_back(*position, indexPath);
    }
    std::stable_sort(positioned.begin(), positioned.end(),
                     [forward = prefetchesForward_](const auto& a, const auto& b) {
                         return forward ? a.first < b.first : a.first > b.first;
                     });
    std::vector<IndexPath> ordered;
    ordered.reserve(positioned.size());
    for (const auto& [position, indexPath] : positioned)
        ordered.push_back(indexPath);
    return ordered;
}

void MediaGridCollectionCoordinator::prefetchThumbnails(const std::vector<IndexPath>& indexPaths)
{
    if (!mediaSession_)
        return;
    if (applePhotosThumbnailLoader_) {
        std::vector<IndexPath> ordered = orderedPrefetchIndexPaths(indexPaths);
        if (ordered.empty())
            return;
        // Brings the loader's size in line with the cells before preheating.
        thumbnailRequest(ordered.front());
        ordered.resize(std::min<size_t>(ordered.size(), size_t(maxPreheatedAssetCount)));
        const QStringList identifiers = applePhotosIdentifiers(ordered);
        if (!identifiers.isEmpty())
            applePhotosThumbnailLoader_->preheat(identifiers);
        return;
    }
    const qsizetype visibleCount = collectionView_ ? qsizetype(collectionView_->indexPathsForVisibleItems().size()) : 0;
    std::vector<IndexPath> ordered = orderedPrefetchIndexPaths(indexPaths);
    ordered.resize(std::min<size_t>(ordered.size(), size_t(prefetchWindow(visibleCount))));
    for (const IndexPath& indexPath : ordered) {
        const std::optional<BrowserItemID> id = itemIdentifier(indexPath);
        if (!id || thumbnailPrefetchTasks_.contains(*id))
            continue;
        const MediaGridItemPresentation* item = presentationPointer(*id);
        if (!item)
            continue;
        if (std::optional<ThumbnailPrefetch> prefetch = makeThumbnailPrefetch(*item, indexPath))
            runThumbnailPrefetch(*id, std::move(*prefetch));
    }
}

std::optional<MediaGridCollectionCoordinator::ThumbnailPrefetch>
MediaGridCollectionCoordinator::makeThumbnailPrefetch(const MediaGridItemPresentation& presentation,
                                                      const std::optional<IndexPath>& indexPath)
{
    const MediaGridCellItem::ThumbnailRequest request = thumbnailRequest(indexPath);
    const kestrum::MediaSession* session = mediaSession_.get();
    ThumbnailPrefetch prefetch{
        MediaGridCellItem::thumbnailReadRequest(presentation, request.maxDimension, request.preferences),
        makeThumbnailRequestIdentity(presentation.id, session, request.requestIdentity,
                                     presentation.decodedOrientation),
        std::nullopt, std::nullopt};
    if (isLiveScrolling_ && isFilesystemSource()) {
        const QString fallbackKey = makeThumbnailRequestIdentity(
            presentation.id, session,
            sizedIdentity(configuration_.thumbnailRequestIdentity, QString(), thumbnailMaxDimension),
            presentation.decodedOrientation);
        // The normal thumbnail is at hand already: the cell takes it.
        if (thumbnailCache_ && thumbnailCache_->entry(fallbackKey))
            return std::nullopt;
        prefetch.fallbackRequest = MediaGridCellItem::thumbnailReadRequest(presentation, thumbnailMaxDimension,
                                                                           configuration_.thumbnailPreferences);
        prefetch.fallbackKey = fallbackKey;
    }
    return prefetch;
}

void MediaGridCollectionCoordinator::runThumbnailPrefetch(const BrowserItemID& id, ThumbnailPrefetch prefetch)
{
    std::stop_source task;
    thumbnailPrefetchTasks_.insert(id, task);
    // Started from the event loop, behind the cells' own loads.
    QMetaObject::invokeMethod(
        this,
        [this, id, task, session = mediaSession_, prefetch = std::move(prefetch)] {
            if (!task.stop_requested())
                startThumbnailPrefetchRead(session, id, task, prefetch);
        },
        Qt::QueuedConnection);
}

// The read of one prefetch: the normal thumbnail from the session's cache
// when a fallback is given, else the final image of a background read that
// the rendition service hands back when it ends.
void MediaGridCollectionCoordinator::startThumbnailPrefetchRead(const std::shared_ptr<kestrum::MediaSession>& session,
                                                                const BrowserItemID& id, const std::stop_source& task,
                                                                const ThumbnailPrefetch& prefetch)
{
    auto found = std::make_shared<std::optional<std::pair<QImage, QString>>>();
    auto store = [this, id, task, found] {
        if (found->has_value() && thumbnailCache_)
            thumbnailCache_->store((*found)->second, (*found)->first);
        finishThumbnailPrefetch(id, task);
    };
    if (!session) {
        store();
        return;
    }
    if (prefetch.fallbackRequest && prefetch.fallbackKey) {
        if (auto rendition = session->cachedRendition(*prefetch.fallbackRequest)) {
            *found = std::pair(std::move(rendition->image), *prefetch.fallbackKey);
            store();
            return;
        }
    }
    auto updates = std::make_shared<kestrum::ChannelReceiver<kestrum::ImageRenditionUpdateResult>>(
        session->renditionUpdates(prefetch.primaryRequest, kestrum::ImageRenditionRequestPriority::background));
    thumbnailPrefetchReadCancels_.insert(id, [weak = std::weak_ptr(updates)] {
        if (const auto receiver = weak.lock())
            receiver->cancel();
    });
    auto failed = std::make_shared<bool>(false);
    auto final = std::make_shared<std::optional<QImage>>();
    receiveOnGuiThread<kestrum::ImageRenditionUpdateResult>(
        this, task.get_token(), updates,
        [final, failed](kestrum::ImageRenditionUpdateResult next) {
            // A failed prefetch ends quietly; the cell loads its own.
            if (std::holds_alternative<std::exception_ptr>(next))
                *failed = true;
            else if (const auto& update = std::get<kestrum::ImageRenditionUpdate>(next); update.isFinal)
                *final = update.rendition.image; // progressive intermediate images are not worth keeping
        },
        [final, failed, found, store, key = prefetch.primaryKey] {
            if (*final && !*failed)
                *found = std::pair(std::move(**final), key);
            store();
        });
}

void MediaGridCollectionCoordinator::finishThumbnailPrefetch(const BrowserItemID& id, const std::stop_source& task)
{
    const auto entry = thumbnailPrefetchTasks_.constFind(id);
    if (entry != thumbnailPrefetchTasks_.cend() && *entry == task) {
        thumbnailPrefetchTasks_.erase(entry);
        thumbnailPrefetchReadCancels_.remove(id);
    }
}

void MediaGridCollectionCoordinator::cancelThumbnailPrefetches(const std::vector<IndexPath>& indexPaths)
{
    if (applePhotosThumbnailLoader_) {
        const QStringList identifiers = applePhotosIdentifiers(indexPaths);
        if (!identifiers.isEmpty())
            applePhotosThumbnailLoader_->stopPreheating(identifiers);
        return;
    }
    for (const IndexPath& indexPath : indexPaths) {
        const std::optional<BrowserItemID> id = itemIdentifier(indexPath);
        if (!id)
            continue;
        const auto entry = thumbnailPrefetchTasks_.find(*id);
        if (entry == thumbnailPrefetchTasks_.end())
            continue;
        entry->request_stop();
        thumbnailPrefetchTasks_.erase(entry);
        if (const auto cancelRead = thumbnailPrefetchReadCancels_.take(*id))
            cancelRead();
    }
}

} // namespace vantrel
