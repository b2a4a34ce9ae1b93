#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"

#include <atomic>

namespace kestrum {

void MediaSession::invalidateRenditions()
{
    SessionLock lock(mutex_);
    std::vector<CullableRef> refs;
    refs.reserve(loadedCullables_.size());
    for (const auto& item : loadedCullables_)
        refs.push_back(item.cullable.ref);
    invalidateImages(lock, refs);
}

std::optional<ImageRendition> MediaSession::cachedRendition(const ImageReadRequest& request)
{
    {
        std::lock_guard lock(mutex_);
        if (!loadedIndex(request.cullable))
            return std::nullopt;
    }
    return imageService_->cachedImage(request);
}

std::optional<ImageRendition> MediaSession::rendition(const ImageReadRequest& request,
                                                      ImageRenditionRequestPriority priority, std::stop_token stop)
{
    {
        std::lock_guard lock(mutex_);
        if (!loadedIndex(request.cullable))
            throw MediaEndpointReadError::notFound();
    }
    return imageService_->image(request, endpoint_, priority, std::move(stop));
}

ChannelReceiver<ImageRenditionUpdateResult> MediaSession::renditionUpdates(const ImageReadRequest& request,
                                                                           ImageRenditionRequestPriority priority)
{
    {
        std::lock_guard lock(mutex_);
        if (!loadedIndex(request.cullable)) {
            auto [continuation, stream] = makeChannel<ImageRenditionUpdateResult>(ChannelBuffering::unbounded());
            continuation.yield(std::make_exception_ptr(MediaEndpointReadError::notFound()));
            continuation.finish();
            return std::move(stream);
        }
    }
    return imageService_->imageUpdates(request, endpoint_, priority);
}

ChannelReceiver<ImageRenditionReadResult> MediaSession::renditionReadResults(std::vector<ImageReadRequest> requests)
{
    auto [continuation, stream] = makeChannel<ImageRenditionReadResult>(ChannelBuffering::unbounded());
    std::stop_source stopSource;
    continuation.setOnTermination([stopSource](ChannelTermination how) mutable {
        if (how == ChannelTermination::cancelled)
            stopSource.request_stop();
    });
    auto shared = std::make_shared<std::vector<ImageReadRequest>>(std::move(requests));
    startTask(stopSource, [this, continuation, shared](std::stop_token stop) {
        // Each reader takes the next request when its read has finished, so
        // at most renditionReadConcurrency reads are in flight.
        std::atomic<std::size_t> nextRequest = 0;
        const auto readOne = [&](const ImageReadRequest& request) -> std::optional<ImageRenditionReadResult> {
            if (stop.stop_requested() || !cullable(request.cullable))
                return stop.stop_requested() ? std::nullopt
                                             : std::optional(ImageRenditionReadResult::failure(
                                                   request, MediaEndpointReadError::notFound()));
            try {
                if (auto image =
                        imageService_->image(request, endpoint_, ImageRenditionRequestPriority::interactive, stop))
                    return ImageRenditionReadResult::value(request, std::move(*image));
                return ImageRenditionReadResult::absent(request);
            } catch (const CancellationError&) {
                return std::nullopt;
            } catch (const MediaEndpointReadError& error) {
                return ImageRenditionReadResult::failure(request, error);
            } catch (...) {
                return ImageRenditionReadResult::failure(request, MediaEndpointReadError::unreadable());
            }
        };
        const auto reader = [&] {
            while (!stop.stop_requested()) {
                const std::size_t index = nextRequest++;
                if (index >= shared->size())
                    return;
                if (auto result = readOne((*shared)[index]))
                    continuation.yield(std::move(*result));
            }
        };
        {
            std::vector<std::jthread> readers;
            const std::size_t width = std::min(shared->size(), renditionReadConcurrency);
            for (std::size_t i = 0; i < width; ++i)
                readers.emplace_back(reader);
        }
        continuation.finish();
    });
    return std::move(stream);
}

} // namespace kestrum
