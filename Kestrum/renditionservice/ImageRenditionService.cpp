// The caches, coalesced reads and invalidation of the rendition service.

#include "Kestrum/renditionservice/ImageRenditionService.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/MediaEndpoint.h"

#include <QSet>

namespace kestrum {

ImageRenditionService::ImageRenditionService() = default;

ImageRenditionService::~ImageRenditionService()
{
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, thread] : producers_)
            threads.push_back(std::move(thread));
        producers_.clear();
        finishedProducers_.clear();
    }
    // Stopping runs the producers' cancellation handlers, which take the
    // lock: never while holding it.
    for (auto& thread : threads)
        thread.request_stop();
    threads.clear();
}

const std::shared_ptr<ImageRenditionService>& ImageRenditionService::shared()
{
    static const auto service = std::make_shared<ImageRenditionService>();
    return service;
}

void ImageRenditionService::setCacheMemoryLimits(qint64 thumbnailByteLimit, qint64 displayByteLimit)
{
    std::lock_guard lock(mutex_);
    thumbnailCache_.setByteLimit(thumbnailByteLimit);
    displayCache_.setByteLimit(displayByteLimit);
}

void ImageRenditionService::setLocalThumbnailReadConcurrency(qint64 width)
{
    gates_.setLocalThumbnailReadConcurrency(width);
}

void ImageRenditionService::setNetworkThumbnailReadConcurrency(qint64 width)
{
    gates_.setNetworkThumbnailReadConcurrency(width);
}

void ImageRenditionService::removeAllCachedImages()
{
    std::vector<std::stop_source> cancelled;
    {
        std::lock_guard lock(mutex_);
        thumbnailCache_.removeAllObjects();
        displayCache_.removeAllObjects();
        for (const auto& [key, read] : inFlightImages_)
            cancelled.push_back(read.task->stop);
        inFlightImages_.clear();
        progressiveReadCullables_.clear();
    }
    for (auto& stop : cancelled)
        stop.request_stop();
}

void ImageRenditionService::invalidate(const std::vector<CullableRef>& cullables)
{
    const QSet<CullableRef> invalidated(cullables.begin(), cullables.end());
    std::vector<std::stop_source> cancelled;
    {
        std::lock_guard lock(mutex_);
        for (auto* cache : {&thumbnailCache_, &displayCache_}) {
            for (const auto& cullable : invalidated) {
                for (const auto& key : cache->keys(cullable))
                    cache->removeObject(key);
            }
        }
        for (auto read = inFlightImages_.begin(); read != inFlightImages_.end();) {
            if (invalidated.contains(read->first.cullable)) {
                cancelled.push_back(read->second.task->stop);
                read = inFlightImages_.erase(read);
            } else {
                ++read;
            }
        }
        std::erase_if(progressiveReadCullables_, [&](const auto& entry) { return invalidated.contains(entry.second); });
    }
    for (auto& stop : cancelled)
        stop.request_stop();
}

ImageRenditionService::Counts ImageRenditionService::counts() const
{
    std::lock_guard lock(mutex_);
    Counts counts;
    counts.inFlightReads = inFlightImages_.size();
    for (const auto& [key, read] : inFlightImages_)
        counts.inFlightWaiters += std::size_t(read.waiters.size());
    counts.thumbnailCount = thumbnailCache_.count();
    counts.thumbnailCost = thumbnailCache_.totalCost();
    counts.displayCount = displayCache_.count();
    counts.displayCost = displayCache_.totalCost();
    counts.renditionsStored = renditionsStored_;
    return counts;
}

std::optional<ImageRendition> ImageRenditionService::cachedImage(const ImageReadRequest& request)
{
    std::lock_guard lock(mutex_);
    return lookUpCachedRendition(ImageRenditionCacheKey::of(request));
}

std::optional<ImageRendition> ImageRenditionService::lookUpCachedRendition(const ImageRenditionCacheKey& key)
{
    switch (key.target.kind()) {
    case ImageRenditionTarget::Kind::thumbnail: {
        if (thumbnailCache_.byteLimit() <= 0)
            return std::nullopt;
        if (auto hit = thumbnailCache_.object(key))
            return hit;
        // A larger thumbnail of the same item and preferences serves too:
        // the smallest of them, as it is.
        const qint64 wanted = key.target.maxDimension();
        std::optional<ImageRenditionCacheKey> larger;
        for (const auto& candidate : thumbnailCache_.keys(key.cullable)) {
            if (candidate.target.kind() != ImageRenditionTarget::Kind::thumbnail ||
                candidate.preferences != key.preferences || candidate.target.maxDimension() < wanted)
                continue;
            if (!larger || candidate.target.maxDimension() < larger->target.maxDimension())
                larger = candidate;
        }
        return larger ? thumbnailCache_.object(*larger) : std::nullopt;
    }
    case ImageRenditionTarget::Kind::display:
    case ImageRenditionTarget::Kind::displayOriginal:
        if (displayCache_.byteLimit() <= 0)
            return std::nullopt;
        return displayCache_.object(key);
    case ImageRenditionTarget::Kind::analysis:
        break;
    }
    return std::nullopt;
}

void ImageRenditionService::storeRendition(const ImageRendition& rendition, const ImageRenditionCacheKey& key)
{
    ImageRenditionMemoryCache* cache = nullptr;
    switch (key.target.kind()) {
    case ImageRenditionTarget::Kind::thumbnail:
        cache = &thumbnailCache_;
        break;
    case ImageRenditionTarget::Kind::display:
    case ImageRenditionTarget::Kind::displayOriginal:
        cache = &displayCache_;
        break;
    case ImageRenditionTarget::Kind::analysis:
        return;
    }
    if (cache->byteLimit() <= 0)
        return;
    cache->setObject(key, rendition, ImageRenditionMemoryCache::cost(rendition.image));
    ++renditionsStored_;
}

std::optional<ImageRendition> ImageRenditionService::image(const ImageReadRequest& request,
                                                           const std::shared_ptr<MediaEndpoint>& endpoint,
                                                           ImageRenditionRequestPriority priority, std::stop_token stop)
{
    if (request.target.kind() == ImageRenditionTarget::Kind::analysis)
        return analysisImage(request, *endpoint, stop);
    const auto key = ImageRenditionCacheKey::of(request);
    JoinedRead read;
    {
        // A cached rendition is served even to a cancelled caller.
        std::lock_guard lock(mutex_);
        if (auto cached = lookUpCachedRendition(key))
            return cached;
        read = joinOrStartRead(key);
    }
    return coalescedImage(request, *endpoint, key, priority, read, stop);
}

std::optional<ImageRendition> ImageRenditionService::analysisImage(const ImageReadRequest& request,
                                                                   MediaEndpoint& endpoint, const std::stop_token& stop)
{
    if (!acquireRead(request, endpoint, ImageRenditionRequestPriority::background, stop))
        throw CancellationError();
    const ReadPermit permit(*this, request, endpoint);
    return endpoint.loadImages(request, stop);
}

ImageRenditionService::JoinedRead ImageRenditionService::joinOrStartRead(const ImageRenditionCacheKey& key)
{
    const QUuid waiterID = QUuid::createUuid();
    const auto found = inFlightImages_.find(key);
    if (found != inFlightImages_.end()) {
        found->second.waiters.insert(waiterID);
        return {waiterID, found->second.id, found->second.task, false};
    }
    auto task = std::make_shared<ReadTask>();
    const QUuid readID = QUuid::createUuid();
    inFlightImages_.emplace(key, InFlightImageRead{readID, task, {waiterID}, false});
    return {waiterID, readID, std::move(task), true};
}

std::optional<ImageRendition> ImageRenditionService::coalescedImage(const ImageReadRequest& request,
                                                                    MediaEndpoint& endpoint,
                                                                    const ImageRenditionCacheKey& key,
                                                                    ImageRenditionRequestPriority priority,
                                                                    const JoinedRead& read, const std::stop_token& stop)
{
    const auto leave = [this, &key, &read] {
        std::optional<std::stop_source> cancelled;
        {
            std::lock_guard lock(mutex_);
            cancelled = removeImageWaiter(read.waiterID, key, read.readID);
        }
        if (cancelled)
            cancelled->request_stop();
    };
    {
        // The caller's cancellation only takes it off the read; the wait
        // goes on until the read ends. The handler is removed after the
        // lock is let go (the lock is declared after it), since removing it
        // waits for a handler running on another thread, which takes the lock.
        const std::stop_callback onCancel(stop, leave);
        if (read.startsRead)
            runReadTask(*read.task, request, endpoint, priority);
        std::unique_lock lock(mutex_);
        read.task->done.wait(lock, [&] { return read.task->finished; });
    }

    if (stop.stop_requested()) {
        leave();
        throw CancellationError();
    }
    std::unique_lock lock(mutex_);
    const auto found = inFlightImages_.find(key);
    const bool isCurrent = found != inFlightImages_.end() && found->second.id == read.readID;
    if (read.task->error) {
        if (isCurrent) {
            found->second.waiters.remove(read.waiterID);
            if (found->second.waiters.isEmpty())
                inFlightImages_.erase(found);
        }
        const auto error = read.task->error;
        lock.unlock();
        std::rethrow_exception(error);
    }
    // A read that was invalidated or dropped while it ran gives nothing.
    if (!isCurrent)
        return std::nullopt;
    auto& entry = found->second;
    entry.waiters.remove(read.waiterID);
    if (read.task->rendition && !entry.didStoreResult) {
        storeRendition(*read.task->rendition, key);
        entry.didStoreResult = true;
    }
    auto rendition = read.task->rendition;
    if (entry.waiters.isEmpty())
        inFlightImages_.erase(found);
    return rendition;
}

void ImageRenditionService::runReadTask(ReadTask& task, const ImageReadRequest& request, MediaEndpoint& endpoint,
                                        ImageRenditionRequestPriority priority)
{
    const std::stop_token stop = task.stop.get_token();
    std::optional<ImageRendition> rendition;
    std::exception_ptr error;
    try {
        if (!acquireRead(request, endpoint, priority, stop))
            throw CancellationError();
        const ReadPermit permit(*this, request, endpoint);
        rendition = endpoint.loadImages(request, stop);
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        task.rendition = std::move(rendition);
        task.error = error;
        task.finished = true;
        task.done.notify_all();
    }
}

std::optional<std::stop_source>
ImageRenditionService::removeImageWaiter(const QUuid& waiterID, const ImageRenditionCacheKey& key, const QUuid& readID)
{
    const auto found = inFlightImages_.find(key);
    if (found == inFlightImages_.end() || found->second.id != readID)
        return std::nullopt;
    found->second.waiters.remove(waiterID);
    if (!found->second.waiters.isEmpty())
        return std::nullopt;
    auto stop = found->second.task->stop;
    inFlightImages_.erase(found);
    return stop;
}

} // namespace kestrum
