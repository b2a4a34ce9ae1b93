#include "Kestrum/activity/MediaActivityProgress.h"

#include <algorithm>

namespace kestrum {

MediaActivityProgress::MediaActivityProgress(std::int64_t totalUnitCount, std::int64_t completedUnitCount,
                                             std::int64_t succeededCount, std::int64_t issueCount,
                                             std::int64_t failedCount, std::int64_t skippedCount,
                                             std::int64_t cancelledCount)
    : totalUnitCount(std::max<std::int64_t>(totalUnitCount, 0)),
      completedUnitCount(std::max<std::int64_t>(completedUnitCount, 0)),
      succeededCount(std::max<std::int64_t>(succeededCount, 0)), issueCount(std::max<std::int64_t>(issueCount, 0)),
      failedCount(std::max<std::int64_t>(failedCount, 0)), skippedCount(std::max<std::int64_t>(skippedCount, 0)),
      cancelledCount(std::max<std::int64_t>(cancelledCount, 0))
{
}

double MediaActivityProgress::fractionCompleted() const
{
    if (totalUnitCount == 0)
        return 1.0;
    return double(completedUnitCount) / double(totalUnitCount);
}

MediaActivityProgress MediaActivityProgress::recording(MediaActivityStatus status) const
{
    if (status == MediaActivityStatus::running)
        return *this;
    auto succeeded = succeededCount, issues = issueCount, failed = failedCount, skipped = skippedCount,
         cancelled = cancelledCount;
    switch (status) {
    case MediaActivityStatus::running:
        break;
    case MediaActivityStatus::success:
        ++succeeded;
        break;
    case MediaActivityStatus::partialSuccess:
        ++succeeded;
        ++issues;
        break;
    case MediaActivityStatus::failed:
        ++failed;
        break;
    case MediaActivityStatus::skipped:
        ++skipped;
        break;
    case MediaActivityStatus::cancelled:
        ++cancelled;
        break;
    }
    return {totalUnitCount, completedUnitCount + 1, succeeded, issues, failed, skipped, cancelled};
}

} // namespace kestrum
