#pragma once

#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {

// The buffer between one change watcher's pump, which pushes the endpoint's
// change signals as they arrive, and its consumer, which takes one signal,
// pauses, and then takes everything that arrived meanwhile as one batch.
// Signals are opaque here. Thread safe: one lock held only while the buffer
// is touched. One consumer at a time.
class MediaEndpointSignalBuffer {
public:
    // Hands the signal to the waiting consumer, or queues it (also after
    // finish()).
    void enqueue(MediaEndpointChangeSignal signal);
    // No more signals will come; a waiting consumer receives nothing.
    void finish();
    // The next signal: nothing at once when `stop` is already triggered
    // (queued signals stay), else the oldest queued one, else nothing when
    // the buffer is finished, else waits until enqueue() hands it a signal
    // or finish(), cancelWaiting() or `stop` releases it with nothing.
    std::optional<MediaEndpointChangeSignal> next(std::stop_token stop);
    // `first` followed by every queued signal in arrival order; empties the queue.
    std::vector<MediaEndpointChangeSignal> drain(MediaEndpointChangeSignal first);
    // Releases a waiting consumer with nothing; the queue and the finished
    // state stay as they are.
    void cancelWaiting();

    // For inspection.
    std::size_t pendingCount() const;
    bool isFinished() const;
    bool hasWaitingConsumer() const;

private:
    // The resumption of one waiting consumer, resolved exactly once.
    struct Waiter {
        bool isResolved = false;
        std::optional<MediaEndpointChangeSignal> signal;
    };
    // Resolves and forgets the waiting consumer, if any.
    void resumeWaiter(std::optional<MediaEndpointChangeSignal> signal);

    mutable std::mutex mutex_;
    std::condition_variable resumed_;
    std::deque<MediaEndpointChangeSignal> pending_; // guarded by mutex_
    std::shared_ptr<Waiter> continuation_;          // guarded by mutex_; only while pending_ is empty
    bool isFinished_ = false;                       // guarded by mutex_
};

} // namespace kestrum
