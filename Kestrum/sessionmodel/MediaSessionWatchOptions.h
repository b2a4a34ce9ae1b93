#pragma once

#include <chrono>

namespace kestrum {

// How a watcher subscribes to a session's changes. Both fields may be
// changed after construction; there are no defaults and no equality.
struct MediaSessionWatchOptions {
    MediaSessionWatchOptions(std::chrono::nanoseconds debounceInterval, bool yieldInitialRefresh)
        : debounceInterval(debounceInterval), yieldInitialRefresh(yieldInitialRefresh)
    {
    }

    // After a change signal arrives the stream waits this long on the
    // monotonic clock, gathering further signals, then reconciles them as
    // one batch.
    std::chrono::nanoseconds debounceInterval;
    // The stream first delivers a full refresh (or its read failure) before
    // it waits for change signals.
    bool yieldInitialRefresh;
};

} // namespace kestrum
