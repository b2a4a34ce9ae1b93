#pragma once

// Endpoints whose image reads a test steers: reads can be held until the
// test lets them go, are counted and recorded in the order they began, and
// answer a rendition, nothing or an error.

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/NetworkBackedMediaEndpoint.h"
#include "Kestrum/endpoint/ProgressiveImageMediaEndpoint.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrum::test {

using namespace std::chrono_literals;

inline constexpr auto renditionWaitLimit = 5s;

// Whether `condition` holds within the limit, asked every millisecond: for
// states that nothing reports (a service's waiters).
inline bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + renditionWaitLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

inline ImageRenditionPreferences defaultRenditionPreferences()
{
    return {ImageAssetPreference::rawThenProcessed, RawDecodingPreference::embeddedPreview(),
            EmbeddedPreviewSelection::smallestSatisfyingTarget, ProcessedImageDecodingPreference::fullImage, true};
}

inline ImageReadRequest imageRequest(const MediaEndpointID& endpoint, const QString& item, ImageRenditionTarget target,
                                     ImageRenditionPreferences preferences = defaultRenditionPreferences())
{
    return {CullableRef{endpoint, item}, target, preferences};
}

// The image reads of one or more endpoints, and the test's hold on them.
class ImageReadScript {
public:
    // Reads wait from now on until released (or cancelled).
    void hold()
    {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    // Lets `count` waiting reads go, the earliest first.
    void release(int count = 1)
    {
        std::lock_guard lock(mutex_);
        releases_ += count;
        changed_.notify_all();
    }
    // Lets every read go, now and later.
    void open()
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    // Reads no longer notice cancellation.
    void ignoreCancellation()
    {
        std::lock_guard lock(mutex_);
        ignoresCancellation_ = true;
    }
    // What the reads answer: nothing, or this error.
    void answerNothing()
    {
        std::lock_guard lock(mutex_);
        answersNothing_ = true;
    }
    void failWith(std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        error_ = std::move(error);
    }
    // The pixel size of the answered image; by default the target's bound,
    // square, at most 64.
    void setImageSize(std::function<QSize(const ImageReadRequest&)> size)
    {
        std::lock_guard lock(mutex_);
        imageSize_ = std::move(size);
    }

    std::optional<ImageRendition> read(const ImageReadRequest& request, const std::stop_token& stop)
    {
        std::unique_lock lock(mutex_);
        started_.push_back(request);
        ++running_;
        maxRunning_ = std::max(maxRunning_, running_);
        changed_.notify_all();
        std::stop_callback wake(stop, [this] {
            std::lock_guard guard(mutex_);
            changed_.notify_all();
        });
        const auto cancelled = [&] { return !ignoresCancellation_ && stop.stop_requested(); };
        changed_.wait_for(lock, renditionWaitLimit, [&] { return !holding_ || releases_ > 0 || cancelled(); });
        --running_;
        changed_.notify_all();
        if (cancelled()) {
            ++cancelledReads_;
            throw CancellationError();
        }
        if (holding_ && releases_ > 0)
            --releases_;
        ++finished_;
        if (error_)
            std::rethrow_exception(error_);
        if (answersNothing_)
            return std::nullopt;
        return rendition(request, imageSize_ ? imageSize_(request) : defaultSize(request));
    }

    static ImageRendition rendition(const ImageReadRequest& request, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return ImageRendition{request.cullable, request.target, image, QSizeF(6000, 4000)};
    }

    // Waits until `count` reads are inside the endpoint at once.
    bool waitForRunning(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, renditionWaitLimit, [&] { return running_ >= count; });
    }
    // Waits until `count` reads have begun in all.
    bool waitForStarted(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, renditionWaitLimit, [&] { return started_.size() >= count; });
    }
    std::vector<ImageReadRequest> started() const
    {
        std::lock_guard lock(mutex_);
        return started_;
    }
    int readCount() const
    {
        std::lock_guard lock(mutex_);
        return int(started_.size());
    }
    int running() const
    {
        std::lock_guard lock(mutex_);
        return running_;
    }
    int maxRunning() const
    {
        std::lock_guard lock(mutex_);
        return maxRunning_;
    }
    int cancelledReads() const
    {
        std::lock_guard lock(mutex_);
        return cancelledReads_;
    }

private:
    static QSize defaultSize(const ImageReadRequest& request)
    {
        const auto side = int(std::clamp<qint64>(request.target.maxDimension(), 1, 64));
        return {side, side};
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    int releases_ = 0;
    bool ignoresCancellation_ = false;
    bool answersNothing_ = false;
    std::exception_ptr error_;
    std::function<QSize(const ImageReadRequest&)> imageSize_;
    std::vector<ImageReadRequest> started_;
    int running_ = 0;
    int maxRunning_ = 0;
    int finished_ = 0;
    int cancelledReads_ = 0;
};

// An endpoint of the given kind whose image reads follow a script.
class ScriptedImageEndpoint : public FakeMediaEndpoint {
public:
    ScriptedImageEndpoint(MediaEndpointID id, MediaEndpointKind kind, std::shared_ptr<ImageReadScript> script)
        : FakeMediaEndpoint(std::move(id), kind), script_(std::move(script))
    {
    }

    std::optional<ImageRendition> loadImages(const ImageReadRequest& request, std::stop_token stop) override
    {
        requireOwn(request.cullable);
        return script_->read(request, stop);
    }

    ImageReadScript& script() const { return *script_; }

private:
    std::shared_ptr<ImageReadScript> script_;
};

// A scripted endpoint that says whether its reads travel over a network.
class ScriptedNetworkEndpoint : public ScriptedImageEndpoint, public NetworkBackedMediaEndpoint {
public:
    ScriptedNetworkEndpoint(MediaEndpointID id, std::shared_ptr<ImageReadScript> script, bool isNetworkBacked)
        : ScriptedImageEndpoint(std::move(id), MediaEndpointKind::filesystem, std::move(script)),
          isNetworkBacked_(isNetworkBacked)
    {
    }

    bool isNetworkBacked() const override { return isNetworkBacked_; }

private:
    bool isNetworkBacked_;
};

// A scripted endpoint that also delivers improving renditions: each call of
// loadImageUpdates opens a stream the test feeds through its sender.
class ScriptedProgressiveEndpoint : public ScriptedImageEndpoint, public ProgressiveImageMediaEndpoint {
public:
    ScriptedProgressiveEndpoint(MediaEndpointID id, MediaEndpointKind kind, std::shared_ptr<ImageReadScript> script)
        : ScriptedImageEndpoint(std::move(id), kind, std::move(script))
    {
    }

    ChannelReceiver<ImageRenditionUpdateResult> loadImageUpdates(const ImageReadRequest&) override
    {
        auto [sender, receiver] = makeChannel<ImageRenditionUpdateResult>();
        sender.setOnTermination([this](ChannelTermination how) {
            std::lock_guard guard(mutex_);
            if (how == ChannelTermination::cancelled)
                ++droppedStreams_;
            changed_.notify_all();
        });
        std::lock_guard lock(mutex_);
        senders_.push_back(sender);
        changed_.notify_all();
        return std::move(receiver);
    }

    // Waits until `count` streams have been opened; the sender of the last.
    std::optional<ChannelSender<ImageRenditionUpdateResult>> waitForStream(std::size_t count = 1)
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, renditionWaitLimit, [&] { return senders_.size() >= count; }))
            return std::nullopt;
        return senders_[count - 1];
    }
    std::size_t openedStreams() const
    {
        std::lock_guard lock(mutex_);
        return senders_.size();
    }
    // Streams whose receiver went away before they were finished.
    bool waitForDroppedStreams(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, renditionWaitLimit, [&] { return droppedStreams_ >= count; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ChannelSender<ImageRenditionUpdateResult>> senders_;
    int droppedStreams_ = 0;
};

} // namespace kestrum::test
