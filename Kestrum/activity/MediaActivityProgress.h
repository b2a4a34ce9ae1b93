#pragma once

#include "Kestrum/activity/MediaActivityStatus.h"

#include <cstdint>

namespace kestrum {

// The counts of a run. No count is ever negative: the constructor stores
// negative counts as 0. `completedUnitCount` may exceed the total.
struct MediaActivityProgress {
    MediaActivityProgress() = default;
    MediaActivityProgress(std::int64_t totalUnitCount, std::int64_t completedUnitCount, std::int64_t succeededCount,
                          std::int64_t issueCount, std::int64_t failedCount, std::int64_t skippedCount,
                          std::int64_t cancelledCount);

    std::int64_t totalUnitCount = 0;
    std::int64_t completedUnitCount = 0;
    std::int64_t succeededCount = 0; // partial successes included
    std::int64_t issueCount = 0;     // partial successes
    std::int64_t failedCount = 0;
    std::int64_t skippedCount = 0;
    std::int64_t cancelledCount = 0;

    // 1 for a total of 0, else completed / total (not clamped).
    double fractionCompleted() const;

    // The progress after one more unit finished with `status`: `running`
    // changes nothing; every other status adds one completed unit and one to
    // its own count (`partialSuccess` to succeeded and issues).
    MediaActivityProgress recording(MediaActivityStatus status) const;

    friend bool operator==(const MediaActivityProgress&, const MediaActivityProgress&) = default;
};

} // namespace kestrum
