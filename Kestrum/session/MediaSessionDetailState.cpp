#include "Kestrum/session/MediaSession.h"

namespace kestrum {

void MediaSession::rebuildLoadedIndex()
{
    loadedIndexByRef_.clear();
    loadedIndexByRef_.reserve(loadedCullables_.size());
    for (std::size_t index = 0; index < loadedCullables_.size(); ++index)
        loadedIndexByRef_.try_emplace(loadedCullables_[index].cullable.ref, index);
}

std::optional<std::size_t> MediaSession::loadedIndex(const CullableRef& ref) const
{
    const auto found = loadedIndexByRef_.find(ref);
    if (found == loadedIndexByRef_.end() || found->second >= loadedCullables_.size())
        return std::nullopt;
    return found->second;
}

MediaDetailsHydrationState MediaSession::detailsHydrationState(const SessionLock&) const
{
    MediaDetailsHydrationState::RefSet loaded;
    MediaDetailsHydrationState::RefSet hydrated;
    for (const auto& item : loadedCullables_) {
        loaded.insert(item.cullable.ref);
        if (item.detailsAreComplete && !staleDetailRefs_.contains(item.cullable.ref))
            hydrated.insert(item.cullable.ref);
    }
    return MediaDetailsHydrationState(std::move(loaded), hydrated, detailReadFailures_);
}

void MediaSession::recordDetailReadFailure(const CullableRef& ref, const MediaEndpointReadError& error)
{
    if (loadedIndex(ref))
        detailReadFailures_.insert_or_assign(ref, error);
}

void MediaSession::applyReadDetails(const MediaEndpointReadBatch<CullableDetails>& batch,
                                    const std::vector<CullableRef>& refs, bool recordFailures, bool updateStatistics)
{
    if (refs.empty())
        return;
    std::optional<MediaStatisticsBaseline> baseline;
    if (updateStatistics)
        baseline = statisticsBaseline(std::unordered_set<CullableRef>(refs.begin(), refs.end()));
    for (const auto& ref : refs) {
        const auto index = loadedIndex(ref);
        if (!index)
            continue;
        SessionCullable& item = loadedCullables_[*index];
        const auto value = batch.valuesByRef().find(ref);
        const bool read = value != batch.valuesByRef().end() || batch.absentRefs().contains(ref);
        if (read) {
            std::optional<CullableDetails> details;
            if (value != batch.valuesByRef().end())
                details = value->second;
            item = SessionCullable(item.cullable, std::move(details), true);
            staleDetailRefs_.erase(ref);
            metadataOnlyStaleDetailRefs_.erase(ref);
            detailReadFailures_.erase(ref);
        } else if (const auto failure = batch.failuresByRef().find(ref); failure != batch.failuresByRef().end()) {
            if (recordFailures)
                detailReadFailures_.insert_or_assign(ref, failure->second);
            else
                detailReadFailures_.erase(ref);
        }
    }
    if (updateStatistics)
        this->updateStatistics(baseline);
}

std::optional<SessionCullable> MediaSession::applyItemDetails(const CullableDetails& details, const CullableRef& ref)
{
    const auto index = loadedIndex(ref);
    if (!index)
        return std::nullopt;
    const auto baseline = statisticsBaseline({ref});
    SessionCullable& item = loadedCullables_[*index];
    item = SessionCullable(item.cullable, details, true);
    staleDetailRefs_.erase(ref);
    metadataOnlyStaleDetailRefs_.erase(ref);
    detailReadFailures_.erase(ref);
    updateStatistics(baseline);
    return applyPendingMutations(loadedCullables_[*index]);
}

MediaSessionReadFailure MediaSession::makeReadFailure(MediaSessionReadContext context, const std::exception_ptr& error)
{
    auto readError = MediaEndpointReadError::unreadable();
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const MediaEndpointReadError& endpointError) {
        readError = endpointError;
    } catch (...) {
    }
    if (readError.kind() == MediaEndpointReadError::Kind::endpointUnavailable && readError.disconnectionReason())
        currentConnectionState_ = MediaEndpointConnectionState::disconnected(*readError.disconnectionReason());
    return MediaSessionReadFailure{context, readError, {}};
}

} // namespace kestrum
