#pragma once

#include <functional>
#include <stop_token>
#include <utility>

namespace kestrum {

// The cancellation check a decode job hands on to the decoding it runs, so
// that a caller who gives up stops the work at its next check. Cheap to call
// from any thread any number of times; copies share the check.
class MediaImageDecodeCancellation {
public:
    // Never cancelled.
    MediaImageDecodeCancellation() = default;

    // Cancelled once `stop` is triggered.
    explicit MediaImageDecodeCancellation(std::stop_token stop)
        : cancellationCheck_([stop = std::move(stop)] { return stop.stop_requested(); })
    {
    }

    // Cancelled once `cancellationCheck` answers true; it must be
    // thread-safe and keep answering true from then on.
    explicit MediaImageDecodeCancellation(std::function<bool()> cancellationCheck)
        : cancellationCheck_(std::move(cancellationCheck))
    {
    }

    bool isCancelled() const { return cancellationCheck_ && cancellationCheck_(); }

private:
    std::function<bool()> cancellationCheck_;
};

} // namespace kestrum
