#pragma once

#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {

// The buffer between one change watcher's pump, which pushes the endpoint's
// change signals as they arrive, and its consumer, which takes them in
// batches. Thread safe: one lock held only while the buffer is touched.
class MediaEndpointSignalBuffer {
public:
    // Hands the signal to a waiting consumer, or keeps it for the next batch.
    void enqueue(MediaEndpointChangeSignal signal);
    // The next signal: nothing when `stop` is triggered (also while waiting),
    // else the first kept one, else nothing when the buffer is finished,
    // else waits for enqueue() or finish().
    std::optional<MediaEndpointChangeSignal> next(std::stop_token stop);
    // `first` followed by every kept signal in arrival order; keeps none.
    std::vector<MediaEndpointChangeSignal> drain(MediaEndpointChangeSignal first);
    // No more signals will come; a waiting consumer receives nothing.
    void finish();

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<MediaEndpointChangeSignal> pending_; // guarded by mutex_
    bool isFinished_ = false;                       // guarded by mutex_
};

} // namespace kestrum
