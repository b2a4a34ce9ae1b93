#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/endpoint/CachedDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/LocallyAvailableDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"

namespace kestrum {

MediaSessionUpdate MediaSession::acceptCreatedCullables(const std::vector<Cullable>& cullables,
                                                        std::optional<ImageAssetPreference> hydrateDetails,
                                                        bool containersMayHaveChanged, std::stop_token stop)
{
    SessionLock lock(mutex_);
    std::unordered_set<CullableRef> ownRefs;
    for (const auto& cullable : cullables) {
        if (cullable.ref.endpointID == endpointID_)
            ownRefs.insert(cullable.ref);
    }
    const auto baseline = statisticsBaseline(ownRefs);

    std::vector<CullableRef> accepted;
    std::vector<CullableRef> inserted;
    std::vector<CullableRef> updated;
    std::unordered_set<CullableRef> taken;
    for (const auto& cullable : cullables) {
        if (cullable.ref.endpointID != endpointID_ || !taken.insert(cullable.ref).second)
            continue;
        accepted.push_back(cullable.ref);
        if (const auto index = loadedIndex(cullable.ref)) {
            if (loadedCullables_[*index].cullable == cullable)
                continue;
            loadedCullables_[*index] = SessionCullable(cullable, std::nullopt, false);
            updated.push_back(cullable.ref);
        } else {
            loadedIndexByRef_.insert_or_assign(cullable.ref, loadedCullables_.size());
            loadedCullables_.emplace_back(cullable, std::nullopt, false);
            inserted.push_back(cullable.ref);
        }
        detailReadFailures_.erase(cullable.ref);
    }
    for (const auto& ref : accepted) {
        staleDetailRefs_.erase(ref);
        metadataOnlyStaleDetailRefs_.erase(ref);
    }

    std::vector<CullableRef> detailsInvalidated = updated;
    std::exception_ptr readFailure;
    if (hydrateDetails) {
        try {
            const auto batch = readDetailsInBulk(
                lock, accepted, *hydrateDetails, std::nullopt,
                QStringLiteral("acceptCreatedCullables(_:hydrateDetails:containersMayHaveChanged:)"), 4, {}, stop);
            detailsInvalidated.clear();
            for (const auto& ref : accepted) {
                if (batch.absentRefs().contains(ref))
                    detailsInvalidated.push_back(ref);
            }
            for (const auto& ref : accepted) {
                if (batch.failuresByRef().contains(ref))
                    detailsInvalidated.push_back(ref);
            }
            applyReadDetails(batch, accepted, true, false);
        } catch (const CancellationError&) {
            // The items stay taken in: statistics and revision still tell of
            // them before the cancellation reaches the caller.
            readFailure = std::current_exception();
        } catch (...) {
            // The items are taken in without details (they stay pending):
            // statistics, revision and the update below still tell of them.
            const auto failure = makeReadFailure(MediaSessionReadContext::details, std::current_exception());
            for (const auto& ref : accepted)
                recordDetailReadFailure(ref, *failure.error);
            qCWarning(lcMediaSession, "Detail read of created items failed: refs=%lld", qlonglong(accepted.size()));
        }
    }
    updateStatistics(baseline);

    invalidateImages(lock, updated);

    if (!inserted.empty() || !updated.empty())
        ++revision_;
    MediaSessionUpdate update{endpointID_,
                              revision_,
                              MediaSessionUpdateSource::acceptedCreatedCullables(),
                              MediaSessionCullableChangeSet{},
                              detailsInvalidated,
                              updated,
                              containersMayHaveChanged,
                              {}};
    for (const auto& ref : inserted) {
        if (const auto index = loadedIndex(ref))
            update.cullables.inserted.push_back(applyPendingMutations(loadedCullables_[*index]));
    }
    for (const auto& ref : updated) {
        if (const auto index = loadedIndex(ref))
            update.cullables.updated.push_back(applyPendingMutations(loadedCullables_[*index]));
    }
    update.snapshot = currentCullables();
    if (readFailure)
        std::rethrow_exception(readFailure);
    return update;
}

std::optional<SessionCullable> MediaSession::details(const CullableRef& ref, ImageAssetPreference assetPreference,
                                                     std::stop_token stop)
{
    SessionLock lock(mutex_);
    if (!loadedIndex(ref))
        return std::nullopt;
    std::optional<CullableDetails> read;
    try {
        Unlocked unlocked(lock);
        read = endpoint_->loadDetails(ref, assetPreference, stop);
    } catch (const CancellationError&) {
        throw;
    } catch (const MediaEndpointReadError& error) {
        recordDetailReadFailure(ref, error);
        throw;
    } catch (...) {
        recordDetailReadFailure(ref, MediaEndpointReadError::unreadable());
        throw MediaEndpointReadError::unreadable();
    }
    if (read)
        return applyItemDetails(*read, ref);

    // No details: the item is complete without them.
    const auto index = loadedIndex(ref);
    if (!index)
        return std::nullopt;
    const auto baseline = statisticsBaseline({ref});
    loadedCullables_[*index] = SessionCullable(loadedCullables_[*index].cullable, std::nullopt, true);
    staleDetailRefs_.erase(ref);
    metadataOnlyStaleDetailRefs_.erase(ref);
    detailReadFailures_.erase(ref);
    updateStatistics(baseline);
    return loadedCullables_[*index];
}

std::optional<SessionCullable> MediaSession::locallyAvailableDetails(const CullableRef& ref,
                                                                     ImageAssetPreference assetPreference,
                                                                     std::stop_token stop)
{
    SessionLock lock(mutex_);
    const auto local = adoptedInterface<LocallyAvailableDetailsMediaEndpoint>(endpoint_);
    if (!local || !loadedIndex(ref))
        return std::nullopt;
    std::optional<CullableDetails> read;
    {
        Unlocked unlocked(lock);
        read = local->loadLocallyAvailableDetails(ref, assetPreference, stop);
    }
    if (!read)
        return std::nullopt;
    return applyItemDetails(*read, ref);
}

int MediaSession::hydrateCachedDetails(const std::optional<std::vector<CullableRef>>& refs,
                                       ImageAssetPreference assetPreference, std::stop_token stop)
{
    SessionLock lock(mutex_);
    const auto cached = adoptedInterface<CachedDetailsMediaEndpoint>(endpoint_);
    if (!cached)
        return 0;
    std::optional<std::unordered_set<CullableRef>> wanted;
    if (refs)
        wanted.emplace(refs->begin(), refs->end());
    std::vector<CullableRef> candidates;
    for (const auto& item : loadedCullables_) {
        if (!item.detailsAreComplete && (!wanted || wanted->contains(item.cullable.ref)))
            candidates.push_back(item.cullable.ref);
    }
    if (candidates.empty())
        return 0;
    MediaEndpointReadBatch<CullableDetails> batch;
    {
        Unlocked unlocked(lock);
        batch = cached->loadCachedDetails(candidates, assetPreference, stop);
    }
    for (const auto& ref : candidates) {
        if (const auto failure = batch.failuresByRef().find(ref); failure != batch.failuresByRef().end())
            throw failure->second;
    }
    std::vector<CullableRef> served;
    for (const auto& ref : candidates) {
        if (batch.valuesByRef().contains(ref))
            served.push_back(ref);
    }
    applyReadDetails(batch, served, false, true);
    return int(served.size());
}

} // namespace kestrum
