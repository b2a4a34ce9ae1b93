#include "Kestrum/session/MediaEndpointSignalBuffer.h"

namespace kestrum {

void MediaEndpointSignalBuffer::enqueue(MediaEndpointChangeSignal signal)
{
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(signal));
    }
    changed_.notify_all();
}

std::optional<MediaEndpointChangeSignal> MediaEndpointSignalBuffer::next(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    if (stop.stop_requested())
        return std::nullopt;
    changed_.wait(lock, stop, [&] { return !pending_.empty() || isFinished_; });
    if (stop.stop_requested() || pending_.empty())
        return std::nullopt;
    auto signal = std::move(pending_.front());
    pending_.pop_front();
    return signal;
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

void MediaEndpointSignalBuffer::finish()
{
    {
        std::lock_guard lock(mutex_);
        isFinished_ = true;
    }
    changed_.notify_all();
}

} // namespace kestrum
