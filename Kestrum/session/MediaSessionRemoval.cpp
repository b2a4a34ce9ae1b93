#include "Kestrum/session/MediaSession.h"

#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/TargetedCullableListingMediaEndpoint.h"

namespace kestrum {

std::optional<MediaSessionUpdate> MediaSession::removeCullables(SessionLock& lock, const std::vector<CullableRef>& refs,
                                                                std::stop_token)
{
    const std::unordered_set<CullableRef> targets(refs.begin(), refs.end());
    std::vector<CullableRef> removed;
    std::unordered_set<CullableRef> removedSet;
    for (const auto& item : loadedCullables_) {
        if (targets.contains(item.cullable.ref) && removedSet.insert(item.cullable.ref).second)
            removed.push_back(item.cullable.ref);
    }
    if (removed.empty())
        return std::nullopt;
    std::erase_if(loadedCullables_,
                  [&](const SessionCullable& item) { return removedSet.contains(item.cullable.ref); });
    rebuildLoadedIndex();
    for (const auto& ref : removed) {
        detailReadFailures_.erase(ref);
        staleDetailRefs_.erase(ref);
        metadataOnlyStaleDetailRefs_.erase(ref);
        pendingMetadataMutations_.erase(ref);
    }
    recomputeStatistics();
    invalidateImages(lock, removed);
    ++revision_;
    return MediaSessionUpdate{endpointID_,
                              revision_,
                              MediaSessionUpdateSource::manualRefresh(),
                              MediaSessionCullableChangeSet{{}, {}, removed, false},
                              removed,
                              removed,
                              false,
                              currentCullables()};
}

std::optional<MediaSessionUpdate> MediaSession::removeOptimistically(const std::vector<CullableRef>& refs,
                                                                     std::stop_token stop)
{
    SessionLock lock(mutex_);
    return removeOptimistically(lock, refs, stop);
}

std::optional<MediaSessionUpdate>
MediaSession::removeOptimistically(SessionLock& lock, const std::vector<CullableRef>& refs, std::stop_token stop)
{
    const std::unordered_set<CullableRef> targets(refs.begin(), refs.end());
    for (const auto& item : loadedCullables_) {
        if (targets.contains(item.cullable.ref))
            optimisticallyRemovedSnapshots_.insert_or_assign(item.cullable.ref, item);
    }
    return removeCullables(lock, refs, stop);
}

OptimisticRestoreResult MediaSession::restoreOptimisticallyRemoved(const std::vector<SessionCullable>& snapshots,
                                                                   const std::unordered_set<CullableRef>& removedRefs,
                                                                   std::stop_token stop)
{
    SessionLock lock(mutex_);
    return restoreOptimisticallyRemoved(lock, snapshots, removedRefs, stop);
}

OptimisticRestoreResult MediaSession::restoreOptimisticallyRemoved(SessionLock& lock,
                                                                   const std::vector<SessionCullable>& snapshots,
                                                                   const std::unordered_set<CullableRef>& removedRefs,
                                                                   std::stop_token stop)
{
    std::vector<const SessionCullable*> toRestore;
    for (const auto& item : snapshots) {
        if (!removedRefs.contains(item.cullable.ref))
            toRestore.push_back(&item);
    }
    // `kept`: the refs whose snapshots stay recorded.
    auto forgetSnapshots = [&](const std::unordered_map<CullableRef, MediaEndpointReadError>& kept) {
        for (const auto& item : snapshots) {
            if (!kept.contains(item.cullable.ref))
                optimisticallyRemovedSnapshots_.erase(item.cullable.ref);
        }
    };
    if (toRestore.empty()) {
        forgetSnapshots({});
        return {MediaSessionUpdate{endpointID_,
                                   revision_,
                                   MediaSessionUpdateSource::manualRefresh(),
                                   {},
                                   {},
                                   {},
                                   false,
                                   currentCullables()},
                {}};
    }
    const auto targeted = adoptedInterface<TargetedCullableListingMediaEndpoint>(endpoint_);
    if (!targeted) {
        forgetSnapshots({});
        return {reloadCullables(lock, MediaSessionUpdateSource::manualRefresh(), stop), {}};
    }

    // Restored only as the endpoint lists them now, never from a stale copy.
    std::unordered_map<CullableRef, const SessionCullable*> snapshotByRef;
    std::vector<CullableRef> refsToCheck;
    for (const SessionCullable* item : toRestore) {
        if (snapshotByRef.try_emplace(item->cullable.ref, item).second)
            refsToCheck.push_back(item->cullable.ref);
    }
    MediaEndpointReadBatch<Cullable> listed;
    {
        Unlocked unlocked(lock);
        listed = targeted->loadCullables(refsToCheck, stop);
    }
    // An item the endpoint could not list may well still exist: it keeps
    // its snapshot for a later restore instead of being dropped for good,
    // and the items that were listed come back all the same.
    std::unordered_map<CullableRef, MediaEndpointReadError> failures;
    for (const auto& ref : refsToCheck) {
        if (const auto failure = listed.failuresByRef().find(ref); failure != listed.failuresByRef().end())
            failures.insert_or_assign(ref, failure->second);
    }
    forgetSnapshots(failures);
    MediaSessionCullableChangeSet changes;
    for (const auto& ref : refsToCheck) {
        const auto value = listed.valuesByRef().find(ref);
        if (failures.contains(ref) || value == listed.valuesByRef().end())
            continue;
        const SessionCullable* snapshot = snapshotByRef.at(ref);
        SessionCullable restored(value->second, snapshot->details, snapshot->detailsAreComplete);
        if (const auto index = loadedIndex(ref)) {
            if (loadedCullables_[*index] == restored)
                continue;
            loadedCullables_[*index] = restored;
            changes.updated.push_back(std::move(restored));
        } else {
            loadedCullables_.push_back(restored);
            changes.inserted.push_back(std::move(restored));
        }
    }
    rebuildLoadedIndex();
    forgetStateOfUnloadedItems();
    recomputeStatistics();
    ++revision_;
    return {MediaSessionUpdate{endpointID_,
                               revision_,
                               MediaSessionUpdateSource::manualRefresh(),
                               std::move(changes),
                               {},
                               {},
                               false,
                               currentCullables()},
            std::move(failures)};
}

} // namespace kestrum
