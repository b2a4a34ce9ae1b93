#include "Kestrum/session/MediaSession.h"

namespace kestrum {

std::optional<MediaStatisticsBaseline>
MediaSession::statisticsBaseline(const std::unordered_set<CullableRef>& refs) const
{
    MediaStatisticsBaseline baseline;
    baseline.statisticsStamp = statisticsStamp_;
    if (refs.empty())
        return baseline;
    if (2 * refs.size() >= loadedCullables_.size())
        return std::nullopt;
    baseline.refs = refs;
    for (const auto& ref : refs) {
        if (const auto index = loadedIndex(ref))
            baseline.itemsByRef.emplace(ref, applyPendingMutations(loadedCullables_[*index]));
    }
    return baseline;
}

void MediaSession::updateStatistics(const std::optional<MediaStatisticsBaseline>& baseline)
{
    if (!baseline || (!baseline->refs.empty() && baseline->statisticsStamp != statisticsStamp_)) {
        // Taken before other changes were counted (while this operation
        // waited): the baseline no longer fits, count afresh.
        recomputeStatistics();
        return;
    }
    if (baseline->refs.empty())
        return;
    ++statisticsStamp_;
    auto statistics = currentStatistics_;
    for (const auto& ref : baseline->refs) {
        const auto old = baseline->itemsByRef.find(ref);
        std::optional<SessionCullable> current;
        if (const auto index = loadedIndex(ref))
            current = applyPendingMutations(loadedCullables_[*index]);
        const bool hasOld = old != baseline->itemsByRef.end();
        if (!hasOld && !current)
            continue;
        if (hasOld && current && old->second == *current)
            continue;
        if (hasOld)
            statistics.accumulate(old->second, -1);
        if (current)
            statistics.accumulate(*current, +1);
    }
    statistics.setPendingCounts();
    publishStatistics(statistics);
}

void MediaSession::recomputeStatistics()
{
    ++statisticsStamp_;
    publishStatistics(MediaStatistics::compute(currentCullables()));
}

void MediaSession::publishStatistics(const MediaStatistics& statistics)
{
    if (statistics == currentStatistics_)
        return;
    currentStatistics_ = statistics;
    for (const auto& [id, continuation] : statisticsContinuations_)
        continuation.yield(currentStatistics_);
}

void MediaSession::registerStatisticsContinuation(const QUuid& id, ChannelSender<MediaStatistics> continuation,
                                                  bool yieldCurrent)
{
    if (yieldCurrent)
        continuation.yield(currentStatistics_);
    for (auto& entry : statisticsContinuations_) {
        if (entry.first == id) {
            entry.second = std::move(continuation);
            return;
        }
    }
    statisticsContinuations_.emplace_back(id, std::move(continuation));
}

void MediaSession::removeStatisticsContinuation(const QUuid& id)
{
    std::erase_if(statisticsContinuations_, [&](const auto& entry) { return entry.first == id; });
}

} // namespace kestrum
