#include "Kestrum/session/MediaEndpointSignalBuffer.h"

namespace kestrum {

void MediaEndpointSignalBuffer::resumeWaiter(std::optional<MediaEndpointChangeSignal> signal)
{
    const auto waiter = std::exchange(continuation_, nullptr);
    if (!waiter)
        return;
    waiter->isResolved = true;
    waiter->signal = std::move(signal);
    resumed_.notify_all();
}

void MediaEndpointSignalBuffer::enqueue(MediaEndpointChangeSignal signal)
{
    std::lock_guard lock(mutex_);
    if (continuation_)
        resumeWaiter(std::move(signal));
    else
        pending_.push_back(std::move(signal));
}

void MediaEndpointSignalBuffer::finish()
{
    std::lock_guard lock(mutex_);
    isFinished_ = true;
    resumeWaiter(std::nullopt);
}

void MediaEndpointSignalBuffer::cancelWaiting()
{
    std::lock_guard lock(mutex_);
    resumeWaiter(std::nullopt);
}

std::optional<MediaEndpointChangeSignal> MediaEndpointSignalBuffer::next(std::stop_token stop)
{
    std::shared_ptr<Waiter> waiter;
    {
        std::lock_guard lock(mutex_);
        if (stop.stop_requested())
            return std::nullopt;
        if (!pending_.empty()) {
            auto signal = std::move(pending_.front());
            pending_.pop_front();
            return signal;
        }
        if (isFinished_)
            return std::nullopt;
        waiter = std::make_shared<Waiter>();
        continuation_ = waiter;
    }
    // A stop while waiting releases the wait; a signal handed over first
    // is still delivered.
    const std::stop_callback onStop(stop, [this] { cancelWaiting(); });
    std::unique_lock lock(mutex_);
    resumed_.wait(lock, [&] { return waiter->isResolved; });
    return std::move(waiter->signal);
}

std::vector<MediaEndpointChangeSignal> MediaEndpointSignalBuffer::drain(MediaEndpointChangeSignal first)
{
    std::lock_guard lock(mutex_);
    std::vector<MediaEndpointChangeSignal> batch;
    batch.reserve(pending_.size() + 1);
    batch.push_back(std::move(first));
    for (auto& signal : pending_)
        batch.push_back(std::move(signal));
    pending_.clear();
    return batch;
}

std::size_t MediaEndpointSignalBuffer::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}

bool MediaEndpointSignalBuffer::isFinished() const
{
    std::lock_guard lock(mutex_);
    return isFinished_;
}

bool MediaEndpointSignalBuffer::hasWaitingConsumer() const
{
    std::lock_guard lock(mutex_);
    return continuation_ != nullptr;
}

} // namespace kestrum
