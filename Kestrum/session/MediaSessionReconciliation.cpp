#include "Kestrum/session/MediaSession.h"

#include "Kestrum/endpoint/AssetSummaryHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/TargetedCullableListingMediaEndpoint.h"

namespace kestrum {

namespace {

using ReconciliationSignalKind = MediaEndpointChangeSignal::Kind;

// One signal of a batch with attribution taken off one level deep.
struct UnwrappedChangeSignal {
    const MediaEndpointChangeSignal* signal;
    std::optional<MediaEndpointMutationID> mutationID;
};

// The refs a signal names: its list, or its inner signal's (at any depth).
const std::vector<CullableRef>& changeSignalRefs(const MediaEndpointChangeSignal& signal)
{
    const MediaEndpointChangeSignal* current = &signal;
    while (current->kind() == ReconciliationSignalKind::attributedToMutation && current->attributedSignal())
        current = current->attributedSignal();
    return current->refs();
}

// Appends the refs not yet in `list`.
void appendUnseenRefs(std::vector<CullableRef>& list, std::unordered_set<CullableRef>& seen,
                      const std::vector<CullableRef>& refs)
{
    for (const auto& ref : refs) {
        if (seen.insert(ref).second)
            list.push_back(ref);
    }
}

// How a batch of change signals is to be reconciled.
struct ChangeSignalClassification {
    std::vector<UnwrappedChangeSignal> unwrapped;
    std::unordered_set<CullableRef> ownOnly;
    std::vector<CullableRef> loadedChanged;
    std::vector<CullableRef> listedChanged;
    std::vector<CullableRef> allChanged;
    std::unordered_set<CullableRef> metadataOnly;
    std::vector<CullableRef> structural;

    bool contains(ReconciliationSignalKind kind) const
    {
        return std::any_of(unwrapped.begin(), unwrapped.end(),
                           [&](const UnwrappedChangeSignal& pair) { return pair.signal->kind() == kind; });
    }
};

ChangeSignalClassification classifyChangeSignals(const std::vector<MediaEndpointChangeSignal>& batch,
                                                 const OwnedMutationsByID& ownedMutations)
{
    ChangeSignalClassification result;
    for (const auto& signal : batch) {
        if (signal.kind() == ReconciliationSignalKind::attributedToMutation && signal.attributedSignal())
            result.unwrapped.push_back({signal.attributedSignal(), signal.mutationID()});
        else
            result.unwrapped.push_back({&signal, std::nullopt});
    }

    // Refs changed by the session's own confirmed mutations, with their effects.
    std::unordered_map<CullableRef, std::unordered_set<OwnedMutationEffect>> attributed;
    std::unordered_set<CullableRef> unattributed;
    for (const auto& pair : result.unwrapped) {
        const OwnedMutation* owned = nullptr;
        if (pair.mutationID) {
            const auto found = ownedMutations.find(*pair.mutationID);
            if (found != ownedMutations.end() && found->second.isSucceeded)
                owned = &found->second;
        }
        for (const auto& ref : changeSignalRefs(*pair.signal)) {
            if (owned && owned->ref == ref)
                attributed[ref].insert(owned->effect);
            else
                unattributed.insert(ref);
        }
    }
    std::unordered_set<CullableRef> selfExplained;
    for (const auto& [ref, effects] : attributed) {
        if (unattributed.contains(ref))
            continue;
        result.ownOnly.insert(ref);
        if (!effects.contains(OwnedMutationEffect::exif) && !effects.contains(OwnedMutationEffect::structural))
            selfExplained.insert(ref);
    }

    std::vector<CullableRef> lists[4];
    std::unordered_set<CullableRef> seen[4];
    for (const auto& pair : result.unwrapped) {
        int list = -1;
        switch (pair.signal->kind()) {
        case ReconciliationSignalKind::loadedCullablesMayHaveChanged:
            list = 0;
            break;
        case ReconciliationSignalKind::loadedCullableMetadataMayHaveChanged:
            list = 1;
            break;
        case ReconciliationSignalKind::cullableRefsMayHaveChanged:
            list = 2;
            break;
        case ReconciliationSignalKind::cullableMetadataRefsMayHaveChanged:
            list = 3;
            break;
        default:
            break;
        }
        if (list >= 0)
            appendUnseenRefs(lists[list], seen[list], pair.signal->refs());
    }
    const auto& [files, fileMetadata, listed, listedMetadata] = lists;
    result.loadedChanged = orderedUnion(files, fileMetadata);
    result.listedChanged = orderedUnion(listed, listedMetadata);
    result.allChanged = orderedUnion(result.listedChanged, result.loadedChanged);
    for (const auto* metadataList : {&listedMetadata, &fileMetadata}) {
        for (const auto& ref : *metadataList) {
            if (!seen[0].contains(ref) && !seen[2].contains(ref))
                result.metadataOnly.insert(ref);
        }
    }
    for (const auto& ref : result.allChanged) {
        if (!result.metadataOnly.contains(ref) && !selfExplained.contains(ref))
            result.structural.push_back(ref);
    }
    return result;
}

std::vector<CullableRef> refsWithout(const std::vector<CullableRef>& refs, const std::unordered_set<CullableRef>& drop)
{
    std::vector<CullableRef> kept;
    for (const auto& ref : refs) {
        if (!drop.contains(ref))
            kept.push_back(ref);
    }
    return kept;
}

} // namespace

std::vector<MediaSessionEvent>
MediaSession::reconcileChangeSignals(SessionLock& lock, const std::vector<MediaEndpointChangeSignal>& signalList,
                                     std::stop_token stop)
{
    const auto batch = classifyChangeSignals(signalList, ownedMutations_);
    const bool resets = batch.contains(ReconciliationSignalKind::reset);
    const bool allDetailsChanged = batch.contains(ReconciliationSignalKind::detailsMayHaveChanged);
    const bool containersChanged = batch.contains(ReconciliationSignalKind::containersMayHaveChanged);
    const auto targeted = adoptedInterface<TargetedCullableListingMediaEndpoint>(endpoint_);
    const bool fullReload = resets || batch.contains(ReconciliationSignalKind::cullablesMayHaveChanged) ||
                            (!targeted && !batch.listedChanged.empty());

    if (fullReload) {
        auto update = reloadCullables(lock, MediaSessionUpdateSource::endpointSignals(signalList), stop);
        update.containersMayHaveChanged = containersChanged;
        if (resets || allDetailsChanged || !batch.allChanged.empty()) {
            std::vector<CullableRef> refs = batch.allChanged;
            if (resets || allDetailsChanged) {
                refs.clear();
                for (const auto& item : update.snapshot)
                    refs.push_back(item.cullable.ref);
            }
            invalidateDetails(lock, refs);
            update.detailsInvalidated = orderedUnion(update.detailsInvalidated, refs);
            update.renditionsInvalidated = orderedUnion(update.renditionsInvalidated, resets ? refs : batch.structural);
            invalidateImages(lock, update.renditionsInvalidated);
        }
        update.snapshot = currentCullables();
        return {MediaSessionEvent::updated(std::move(update))};
    }

    // The targeted path: read only what the signals name.
    const std::unordered_set<CullableRef> loadedBefore = loadedRefSnapshot();
    TargetedListingChanges listing;
    if (!batch.listedChanged.empty())
        listing = applyTargetedListing(lock, batch.listedChanged, targeted, stop);
    const std::unordered_set<CullableRef> listedSet(batch.listedChanged.begin(), batch.listedChanged.end());
    auto summaries = refreshChangedAssetSummaries(lock, refsWithout(batch.loadedChanged, listedSet), stop);

    const auto allUpdated = orderedUnion(listing.updated, summaries.changed);
    auto failures = std::move(listing.failuresByRef);
    failures.merge(summaries.failuresByRef);
    std::unordered_set<CullableRef> failedRefs;
    for (const auto& [ref, error] : failures)
        failedRefs.insert(ref);

    std::vector<CullableRef> stale;
    if (allDetailsChanged) {
        for (const auto& item : loadedCullables_)
            stale.push_back(item.cullable.ref);
        invalidateDetails(lock, stale);
    } else {
        for (const auto& ref : batch.allChanged) {
            if (loadedBefore.contains(ref) && loadedIndex(ref) && !batch.ownOnly.contains(ref) &&
                !failedRefs.contains(ref))
                stale.push_back(ref);
        }
        markDetailsStale(lock, stale, batch.metadataOnly);
    }
    const auto renditionRefs = refsWithout(batch.structural, failedRefs);
    for (const auto& ref : batch.allChanged) {
        if (!failedRefs.contains(ref))
            detailReadFailures_.erase(ref);
    }
    if (!batch.listedChanged.empty())
        recomputeStatistics();
    invalidateImages(lock, renditionRefs);

    std::vector<MediaSessionEvent> events;
    if (!listing.inserted.empty() || !allUpdated.empty() || !listing.removed.empty() || !stale.empty() ||
        !renditionRefs.empty() || containersChanged) {
        MediaSessionCullableChangeSet changes;
        for (const auto& ref : listing.inserted) {
            if (const auto index = loadedIndex(ref))
                changes.inserted.push_back(applyPendingMutations(loadedCullables_[*index]));
        }
        for (const auto& ref : allUpdated) {
            if (const auto index = loadedIndex(ref))
                changes.updated.push_back(applyPendingMutations(loadedCullables_[*index]));
        }
        changes.removed = listing.removed;
        ++revision_;
        events.push_back(MediaSessionEvent::updated(
            MediaSessionUpdate{endpointID_, revision_, MediaSessionUpdateSource::endpointSignals(signalList),
                               std::move(changes), stale, renditionRefs, containersChanged, currentCullables()}));
    }

    if (!failures.empty()) {
        // The first unreachable-endpoint failure tells the connection state.
        for (const auto& [ref, error] : failures) {
            if (error.kind() == MediaEndpointReadError::Kind::endpointUnavailable && error.disconnectionReason()) {
                currentConnectionState_ = MediaEndpointConnectionState::disconnected(*error.disconnectionReason());
                break;
            }
        }
        events.push_back(MediaSessionEvent::readFailed(
            MediaSessionReadFailure{MediaSessionReadContext::changeReconciliation, std::nullopt, std::move(failures)}));
    }
    return events;
}

MediaSession::TargetedListingChanges
MediaSession::applyTargetedListing(SessionLock& lock, const std::vector<CullableRef>& refs,
                                   const std::shared_ptr<TargetedCullableListingMediaEndpoint>& targeted,
                                   std::stop_token stop)
{
    std::unordered_set<CullableRef> removedAtStart;
    for (const auto& [ref, item] : optimisticallyRemovedSnapshots_)
        removedAtStart.insert(ref);
    MediaEndpointReadBatch<Cullable> listed;
    {
        Unlocked unlocked(lock);
        listed = targeted->loadCullables(refs, stop);
    }

    // Optimistic removals confirmed or undone while the endpoint answered
    // leave their items as they are now.
    std::unordered_set<CullableRef> candidates;
    for (const auto& ref : refs) {
        const bool settled = removedAtStart.contains(ref) && !optimisticallyRemovedSnapshots_.contains(ref);
        if (!listed.failuresByRef().contains(ref) && !settled)
            candidates.insert(ref);
    }
    const std::unordered_set<CullableRef> loadedNow = loadedRefSnapshot();
    const auto listedValue = [&](const CullableRef& ref) -> const Cullable* {
        const auto found = listed.valuesByRef().find(ref);
        return found != listed.valuesByRef().end() && found->second.ref == ref ? &found->second : nullptr;
    };

    TargetedListingChanges changes;
    std::vector<SessionCullable> next;
    next.reserve(loadedCullables_.size());
    for (auto& item : loadedCullables_) {
        const auto& ref = item.cullable.ref;
        if (!candidates.contains(ref)) {
            next.push_back(std::move(item));
        } else if (const Cullable* value = listedValue(ref)) {
            if (*value != item.cullable) {
                changes.updated.push_back(ref);
                next.emplace_back(*value, std::move(item.details), item.detailsAreComplete);
            } else {
                next.push_back(std::move(item));
            }
        } else if (listed.absentRefs().contains(ref)) {
            changes.removed.push_back(ref);
        } else {
            next.push_back(std::move(item));
        }
    }
    for (const auto& ref : refs) {
        if (loadedNow.contains(ref) || removedAtStart.contains(ref) || optimisticallyRemovedSnapshots_.contains(ref))
            continue;
        if (const Cullable* value = listedValue(ref)) {
            next.emplace_back(*value, std::nullopt, false);
            changes.inserted.push_back(ref);
        }
    }
    loadedCullables_ = std::move(next);
    rebuildLoadedIndex();
    forgetStateOfUnloadedItems();
    changes.failuresByRef = listed.failuresByRef();
    return changes;
}

MediaSession::SummaryRefreshChanges MediaSession::refreshChangedAssetSummaries(SessionLock& lock,
                                                                               const std::vector<CullableRef>& refs,
                                                                               std::stop_token stop)
{
    const auto summarising = adoptedInterface<AssetSummaryHydratingMediaEndpoint>(endpoint_);
    if (refs.empty() || !summarising)
        return {};
    std::vector<CullableRef> loadedRefs;
    std::unordered_map<CullableRef, Cullable> before;
    for (const auto& ref : refs) {
        if (const auto index = loadedIndex(ref)) {
            loadedRefs.push_back(ref);
            before.try_emplace(ref, applyPendingMutations(loadedCullables_[*index]).cullable);
        }
    }
    if (loadedRefs.empty())
        return {};
    MediaEndpointReadBatch<Cullable> summaries;
    {
        Unlocked unlocked(lock);
        summaries = summarising->loadAssetSummaries(loadedRefs, stop);
    }
    replaceLoadedCullables(summaries.valuesByRef(), true);
    SummaryRefreshChanges changes;
    for (const auto& ref : loadedRefs) {
        const auto index = loadedIndex(ref);
        if (index && applyPendingMutations(loadedCullables_[*index]).cullable != before.at(ref))
            changes.changed.push_back(ref);
    }
    changes.failuresByRef = summaries.failuresByRef();
    return changes;
}

} // namespace kestrum
