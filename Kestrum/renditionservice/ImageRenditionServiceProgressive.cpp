// Renditions delivered as a stream of updates.

#include "Kestrum/renditionservice/ImageRenditionService.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"

namespace kestrum {

namespace {

std::exception_ptr progressiveCancellation()
{
    return std::make_exception_ptr(CancellationError());
}

} // namespace

ChannelReceiver<ImageRenditionUpdateResult> ImageRenditionService::imageUpdates(const ImageReadRequest& request,
                                                                                std::shared_ptr<MediaEndpoint> endpoint,
                                                                                ImageRenditionRequestPriority priority)
{
    auto channel = makeChannel<ImageRenditionUpdateResult>();
    const UpdateSender sender = std::move(channel.first);
    auto& receiver = channel.second;
    if (request.target.kind() == ImageRenditionTarget::Kind::analysis) {
        startProducer([this, request, endpoint,
                       sender](std::stop_token stop) { produceAnalysisUpdate(request, *endpoint, sender, stop); },
                      sender);
        return std::move(receiver);
    }

    int readID = 0;
    {
        std::unique_lock lock(mutex_);
        if (auto cached = lookUpCachedRendition(ImageRenditionCacheKey::of(request))) {
            lock.unlock();
            sender.yield(ImageRenditionUpdate{std::move(*cached), true});
            sender.finish();
            return std::move(receiver);
        }
        readID = ++nextProgressiveReadID_;
        progressiveReadCullables_.emplace(readID, request.cullable);
    }
    startProducer([this, request, endpoint, priority, readID,
                   sender](std::stop_token stop) { produceUpdates(request, endpoint, priority, readID, sender, stop); },
                  sender);
    return std::move(receiver);
}

void ImageRenditionService::startProducer(std::function<void(std::stop_token)> work, const UpdateSender& sender)
{
    std::vector<std::jthread> ended; // joined once the lock is let go
    std::stop_source stop;
    {
        std::lock_guard lock(mutex_);
        for (const auto id : finishedProducers_) {
            const auto found = producers_.find(id);
            if (found != producers_.end()) {
                ended.push_back(std::move(found->second));
                producers_.erase(found);
            }
        }
        finishedProducers_.clear();
        const auto id = ++nextProducerID_;
        auto& thread = producers_[id];
        thread = std::jthread([this, id, work = std::move(work)](std::stop_token token) {
            work(std::move(token));
            std::lock_guard finishing(mutex_);
            finishedProducers_.push_back(id);
        });
        stop = thread.get_stop_source();
    }
    // The consumer going away cancels the read.
    sender.setOnTermination([stop](ChannelTermination how) mutable {
        if (how == ChannelTermination::cancelled)
            stop.request_stop();
    });
}

void ImageRenditionService::produceAnalysisUpdate(const ImageReadRequest& request, MediaEndpoint& endpoint,
                                                  const UpdateSender& sender, const std::stop_token& stop)
{
    std::optional<ImageRendition> rendition;
    try {
        rendition = analysisImage(request, endpoint, stop);
    } catch (...) {
        sender.yield(std::current_exception());
        sender.finish();
        return;
    }
    if (rendition)
        sender.yield(ImageRenditionUpdate{std::move(*rendition), true});
    sender.finish();
}

void ImageRenditionService::produceUpdates(const ImageReadRequest& request,
                                           const std::shared_ptr<MediaEndpoint>& endpoint,
                                           ImageRenditionRequestPriority priority, int readID,
                                           const UpdateSender& sender, const std::stop_token& stop)
{
    if (const auto progressive = adoptedInterface<ProgressiveImageMediaEndpoint>(endpoint)) {
        produceProgressiveUpdates(request, *progressive, priority, readID, sender, stop);
    } else {
        try {
            if (auto rendition = image(request, endpoint, priority, stop)) {
                if (stop.stop_requested())
                    sender.yield(progressiveCancellation());
                else
                    sender.yield(ImageRenditionUpdate{std::move(*rendition), true});
            }
        } catch (...) {
            sender.yield(std::current_exception());
        }
    }
    {
        std::lock_guard lock(mutex_);
        progressiveReadCullables_.erase(readID);
    }
    sender.finish();
}

void ImageRenditionService::produceProgressiveUpdates(const ImageReadRequest& request,
                                                      ProgressiveImageMediaEndpoint& endpoint,
                                                      ImageRenditionRequestPriority priority, int readID,
                                                      const UpdateSender& sender, const std::stop_token& stop)
{
    if (!acquireRead(request, endpoint, priority, stop)) {
        sender.yield(progressiveCancellation());
        return;
    }
    ReadPermit permit(*this, request, endpoint);
    const auto key = ImageRenditionCacheKey::of(request);
    auto updates = endpoint.loadImageUpdates(request);
    for (;;) {
        auto next = updates.next(stop);
        // Cancelled: what arrived meanwhile is not sent.
        if (stop.stop_requested()) {
            permit.release();
            sender.yield(progressiveCancellation());
            return;
        }
        if (!next) {
            permit.release();
            return;
        }
        if (const auto* error = std::get_if<std::exception_ptr>(&*next)) {
            permit.release();
            sender.yield(*error);
            return;
        }
        const auto& update = std::get<ImageRenditionUpdate>(*next);
        sender.yield(update);
        if (update.isFinal) {
            std::lock_guard lock(mutex_);
            if (progressiveReadCullables_.contains(readID))
                storeRendition(update.rendition, key);
        }
    }
}

} // namespace kestrum
