#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

namespace {

// The signal itself, or the signal an `attributedToMutation` wraps (to any depth).
const MediaEndpointChangeSignal& reconciledInnerSignal(const MediaEndpointChangeSignal& signal)
{
    const MediaEndpointChangeSignal* current = &signal;
    while (current->kind() == MediaEndpointChangeSignal::Kind::attributedToMutation && current->attributedSignal())
        current = current->attributedSignal();
    return *current;
}

} // namespace

MediaSessionUpdate MediaSession::reloadCullables(SessionLock& lock, const MediaSessionUpdateSource& source,
                                                 std::stop_token stop)
{
    const std::vector<SessionCullable> oldList = loadedCullables_;
    std::unordered_set<CullableRef> removedBefore;
    for (const auto& [ref, item] : optimisticallyRemovedSnapshots_)
        removedBefore.insert(ref);

    std::vector<Cullable> listed;
    try {
        Unlocked unlocked(lock);
        listed = endpoint_->loadCullables(stop);
    } catch (const CancellationError&) {
        throw;
    } catch (const MediaEndpointReadError& error) {
        if (error.kind() == MediaEndpointReadError::Kind::endpointUnavailable && error.disconnectionReason())
            currentConnectionState_ = MediaEndpointConnectionState::disconnected(*error.disconnectionReason());
        throw;
    } catch (...) {
        throw MediaEndpointReadError::unreadable();
    }

    // Other operations may have run while the source was listed: items whose
    // optimistic removal was undone meanwhile come back from the session's
    // own copy; items removed optimistically stay out.
    std::unordered_set<CullableRef> excluded = removedBefore;
    for (const auto& [ref, item] : optimisticallyRemovedSnapshots_)
        excluded.insert(ref);
    std::vector<SessionCullable> restored;
    for (const auto& item : loadedCullables_) {
        const auto& ref = item.cullable.ref;
        if (removedBefore.contains(ref) && !optimisticallyRemovedSnapshots_.contains(ref))
            restored.push_back(item);
    }
    std::unordered_map<CullableRef, const SessionCullable*> previousByRef;
    for (const auto& item : oldList)
        previousByRef.try_emplace(item.cullable.ref, &item);
    for (const auto& item : restored)
        previousByRef.try_emplace(item.cullable.ref, &item);

    std::vector<Cullable> merged;
    std::unordered_set<CullableRef> mergedRefs;
    for (auto& cullable : listed) {
        if (excluded.contains(cullable.ref) || !mergedRefs.insert(cullable.ref).second)
            continue;
        merged.push_back(std::move(cullable));
    }
    for (const auto& item : restored) {
        if (mergedRefs.insert(item.cullable.ref).second)
            merged.push_back(item.cullable);
    }

    std::vector<SessionCullable> next;
    next.reserve(merged.size());
    MediaSessionCullableChangeSet changes;
    std::vector<CullableRef> updatedRefs;
    for (auto& cullable : merged) {
        const auto previous = previousByRef.find(cullable.ref);
        if (previous != previousByRef.end() && previous->second->cullable == cullable) {
            next.push_back(*previous->second);
            continue;
        }
        if (previous != previousByRef.end())
            updatedRefs.push_back(cullable.ref);
        next.emplace_back(std::move(cullable), std::nullopt, false);
    }
    std::vector<CullableRef> insertedRefs;
    for (const auto& item : next) {
        if (!previousByRef.contains(item.cullable.ref))
            insertedRefs.push_back(item.cullable.ref);
    }
    std::unordered_set<CullableRef> seenOld;
    std::vector<CullableRef> oldRetained;
    for (const auto& item : oldList) {
        if (!seenOld.insert(item.cullable.ref).second)
            continue;
        if (mergedRefs.contains(item.cullable.ref))
            oldRetained.push_back(item.cullable.ref);
        else
            changes.removed.push_back(item.cullable.ref);
    }
    std::vector<CullableRef> newRetained;
    for (const auto& item : next) {
        if (previousByRef.contains(item.cullable.ref))
            newRetained.push_back(item.cullable.ref);
    }
    changes.orderChanged = oldRetained != newRetained;

    std::vector<CullableRef> invalidated = updatedRefs;
    invalidated.insert(invalidated.end(), changes.removed.begin(), changes.removed.end());

    loadedCullables_ = std::move(next);
    rebuildLoadedIndex();
    const std::unordered_set<CullableRef> changed(updatedRefs.begin(), updatedRefs.end());
    std::erase_if(detailReadFailures_, [&](const auto& entry) {
        return !loadedIndexByRef_.contains(entry.first) || changed.contains(entry.first);
    });
    for (auto* set : {&staleDetailRefs_, &metadataOnlyStaleDetailRefs_}) {
        std::erase_if(
            *set, [&](const CullableRef& ref) { return !loadedIndexByRef_.contains(ref) || changed.contains(ref); });
    }
    std::erase_if(pendingMetadataMutations_,
                  [&](const auto& entry) { return !loadedIndexByRef_.contains(entry.first); });
    recomputeStatistics();

    const bool listingChanged =
        !insertedRefs.empty() || !updatedRefs.empty() || !changes.removed.empty() || changes.orderChanged;
    invalidateImages(lock, invalidated);

    // Found again by ref: the list may have changed while the caches were dropped.
    for (const auto& ref : insertedRefs) {
        if (const auto index = loadedIndex(ref))
            changes.inserted.push_back(applyPendingMutations(loadedCullables_[*index]));
    }
    for (const auto& ref : updatedRefs) {
        if (const auto index = loadedIndex(ref))
            changes.updated.push_back(applyPendingMutations(loadedCullables_[*index]));
    }
    // An update that reports no change carries the revision unchanged.
    if (listingChanged)
        ++revision_;
    return MediaSessionUpdate{endpointID_, revision_,   source, std::move(changes),
                              invalidated, invalidated, false,  currentCullables()};
}

std::vector<MediaSessionUpdate>
MediaSession::reconcileChangeSignals(SessionLock& lock, const std::vector<MediaEndpointChangeSignal>& signalList,
                                     std::stop_token stop)
{
    bool needsListing = false;
    bool containersChanged = false;
    bool allDetailsChanged = false;
    std::vector<CullableRef> metadataRefs;
    for (const auto& signal : signalList) {
        // Refs that name the item of a succeeded mutation of this session
        // are its own change, already applied by the write.
        std::unordered_set<CullableRef> ownRefs;
        if (signal.kind() == MediaEndpointChangeSignal::Kind::attributedToMutation && signal.mutationID()) {
            const auto owned = ownedMutations_.find(*signal.mutationID());
            if (owned != ownedMutations_.end() && owned->second.isSucceeded)
                ownRefs.insert(owned->second.ref);
        }
        const auto& inner = reconciledInnerSignal(signal);
        switch (inner.kind()) {
        case MediaEndpointChangeSignal::Kind::cullablesMayHaveChanged:
        case MediaEndpointChangeSignal::Kind::reset:
        case MediaEndpointChangeSignal::Kind::loadedCullablesMayHaveChanged:
        case MediaEndpointChangeSignal::Kind::cullableRefsMayHaveChanged: {
            const auto& refs = inner.refs();
            const bool onlyOwn = !refs.empty() && std::all_of(refs.begin(), refs.end(), [&](const CullableRef& ref) {
                return ownRefs.contains(ref);
            });
            needsListing = needsListing || !onlyOwn;
            break;
        }
        case MediaEndpointChangeSignal::Kind::loadedCullableMetadataMayHaveChanged:
        case MediaEndpointChangeSignal::Kind::cullableMetadataRefsMayHaveChanged:
            for (const auto& ref : inner.refs()) {
                if (!ownRefs.contains(ref))
                    metadataRefs.push_back(ref);
            }
            break;
        case MediaEndpointChangeSignal::Kind::detailsMayHaveChanged:
            allDetailsChanged = true;
            break;
        case MediaEndpointChangeSignal::Kind::containersMayHaveChanged:
            containersChanged = true;
            break;
        case MediaEndpointChangeSignal::Kind::attributedToMutation:
            break;
        }
    }

    if (needsListing) {
        auto update = reloadCullables(lock, MediaSessionUpdateSource::endpointSignals(signalList), stop);
        update.containersMayHaveChanged = containersChanged;
        return {std::move(update)};
    }

    // Details out of date: marked stale, to be read again.
    std::vector<CullableRef> invalidated;
    std::unordered_set<CullableRef> seen;
    auto markStale = [&](const CullableRef& ref) {
        if (!loadedIndex(ref) || !seen.insert(ref).second)
            return;
        staleDetailRefs_.insert(ref);
        invalidated.push_back(ref);
    };
    if (allDetailsChanged) {
        for (const auto& item : loadedCullables_)
            markStale(item.cullable.ref);
    }
    for (const auto& ref : metadataRefs) {
        const bool wasStale = staleDetailRefs_.contains(ref);
        markStale(ref);
        if (!allDetailsChanged && !wasStale && loadedIndex(ref))
            metadataOnlyStaleDetailRefs_.insert(ref);
    }
    if (invalidated.empty() && !containersChanged)
        return {};
    ++revision_;
    return {MediaSessionUpdate{endpointID_,
                               revision_,
                               MediaSessionUpdateSource::endpointSignals(signalList),
                               MediaSessionCullableChangeSet{},
                               invalidated,
                               {},
                               containersChanged,
                               currentCullables()}};
}

} // namespace kestrum
