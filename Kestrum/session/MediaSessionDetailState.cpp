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
    const std::unordered_set<CullableRef> applied(refs.begin(), refs.end());
    std::optional<MediaStatisticsBaseline> baseline;
    if (updateStatistics)
        baseline = statisticsBaseline(applied);
    // By position: every loaded item of an applied ref, a repeated ref's too.
    for (auto& item : loadedCullables_) {
        const CullableRef& ref = item.cullable.ref;
        if (!applied.contains(ref))
            continue;
        if (const auto value = batch.valuesByRef().find(ref); value != batch.valuesByRef().end()) {
            item = SessionCullable(item.cullable, value->second, true);
        } else if (batch.absentRefs().contains(ref)) {
            // The source has no details for the item: complete without them.
            item = SessionCullable(item.cullable, std::nullopt, true);
        } else if (const auto failure = batch.failuresByRef().find(ref); failure != batch.failuresByRef().end()) {
            // The item keeps the details it has.
            if (recordFailures)
                detailReadFailures_.insert_or_assign(ref, failure->second);
            else
                detailReadFailures_.erase(ref);
            continue;
        } else {
            continue;
        }
        staleDetailRefs_.erase(ref);
        metadataOnlyStaleDetailRefs_.erase(ref);
        detailReadFailures_.erase(ref);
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

void MediaSession::invalidateDetails(const std::vector<CullableRef>& refs)
{
    SessionLock lock(mutex_);
    invalidateDetails(lock, refs);
}

void MediaSession::invalidateDetails(const SessionLock&, const std::vector<CullableRef>& refs)
{
    if (refs.empty())
        return;
    const std::unordered_set<CullableRef> forgotten(refs.begin(), refs.end());
    const auto baseline = statisticsBaseline(forgotten);
    for (const auto& ref : forgotten) {
        if (const auto index = loadedIndex(ref))
            loadedCullables_[*index] = SessionCullable(loadedCullables_[*index].cullable, std::nullopt, false);
        staleDetailRefs_.erase(ref);
        metadataOnlyStaleDetailRefs_.erase(ref);
        detailReadFailures_.erase(ref);
    }
    updateStatistics(baseline);
}

void MediaSession::markDetailsStale(const std::vector<CullableRef>& refs,
                                    const std::unordered_set<CullableRef>& metadataOnlyRefs)
{
    SessionLock lock(mutex_);
    markDetailsStale(lock, refs, metadataOnlyRefs);
}

void MediaSession::markDetailsStale(const SessionLock&, const std::vector<CullableRef>& refs,
                                    const std::unordered_set<CullableRef>& metadataOnlyRefs)
{
    std::unordered_set<CullableRef> loaded;
    for (const auto& ref : refs) {
        if (loadedIndexByRef_.contains(ref))
            loaded.insert(ref);
    }
    // An item already out of date in full stays so when marked again for
    // its metadata; one out of date for its metadata alone becomes out of
    // date in full when marked without it.
    std::unordered_set<CullableRef> metadataOnlyNow;
    for (const auto& ref : loaded) {
        const bool fullyStaleBefore = staleDetailRefs_.contains(ref) && !metadataOnlyStaleDetailRefs_.contains(ref);
        if (metadataOnlyRefs.contains(ref) && !fullyStaleBefore)
            metadataOnlyNow.insert(ref);
    }
    for (const auto& ref : loaded) {
        staleDetailRefs_.insert(ref);
        if (metadataOnlyNow.contains(ref))
            metadataOnlyStaleDetailRefs_.insert(ref);
        else
            metadataOnlyStaleDetailRefs_.erase(ref);
        detailReadFailures_.erase(ref);
    }
}

void MediaSession::forgetStateOfUnloadedItems()
{
    const auto isLoaded = [&](const CullableRef& ref) { return loadedIndexByRef_.contains(ref); };
    std::erase_if(detailReadFailures_, [&](const auto& entry) { return !isLoaded(entry.first); });
    std::erase_if(staleDetailRefs_, [&](const CullableRef& ref) { return !isLoaded(ref); });
    std::erase_if(metadataOnlyStaleDetailRefs_, [&](const CullableRef& ref) { return !isLoaded(ref); });
    std::erase_if(pendingMetadataMutations_, [&](const auto& entry) { return !isLoaded(entry.first); });
}

} // namespace kestrum
