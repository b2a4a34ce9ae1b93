#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/endpoint/BulkDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/LightweightDetailsHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/session/HydrationLogValues.h"

namespace kestrum {

bool MediaSession::needsDetailRead(const SessionCullable& item, bool forceRefresh) const
{
    return forceRefresh || staleDetailRefs_.contains(item.cullable.ref) || !item.details || !item.detailsAreComplete;
}

MediaDetailsHydrationState MediaSession::hydrateDetails(ImageAssetPreference assetPreference, bool forceRefresh,
                                                        int concurrency, const QString& reason,
                                                        const MediaDetailsHydrationProgressHandler& progress,
                                                        std::stop_token stop)
{
    SessionLock lock(mutex_);
    const QString runID = newHydrationRunIdentifier();
    std::vector<CullableRef> chosen;
    for (const auto& item : loadedCullables_) {
        if (needsDetailRead(item, forceRefresh))
            chosen.push_back(item.cullable.ref);
    }
    for (const auto& ref : chosen)
        detailReadFailures_.erase(ref);
    const char* mode = endpointAdopts<BulkDetailsMediaEndpoint>(*endpoint_) ? "bulk" : "bounded";
    const auto startedAt = std::chrono::steady_clock::now();
    qCInfo(lcMediaSession,
           "Detail hydration pass start: run=%s reason=%s endpoint=%s refs=%lld mode=%s concurrency=%lld "
           "forceRefresh=%s",
           qPrintable(runID), qPrintable(reason), qPrintable(toString(endpointKind_)), qlonglong(chosen.size()), mode,
           qlonglong(std::max(concurrency, 1)), forceRefresh ? "true" : "false");
    return runDetailHydrationPass(lock, chosen, assetPreference, runID, reason, concurrency, progress, false, startedAt,
                                  stop);
}

MediaDetailsHydrationState MediaSession::hydrateTargetedDetails(const std::vector<CullableRef>& refs,
                                                                ImageAssetPreference assetPreference, bool forceRefresh,
                                                                int concurrency, const QString& reason,
                                                                const MediaDetailsHydrationProgressHandler& progress,
                                                                std::stop_token stop)
{
    SessionLock lock(mutex_);
    const QString runID = newHydrationRunIdentifier();
    const auto startedAt = std::chrono::steady_clock::now();
    std::unordered_map<CullableRef, const SessionCullable*> loadedByRef;
    loadedByRef.reserve(loadedCullables_.size());
    for (const auto& item : loadedCullables_)
        loadedByRef.try_emplace(item.cullable.ref, &item);
    std::vector<CullableRef> chosen;
    std::unordered_set<CullableRef> seen;
    for (const auto& ref : refs) {
        if (!seen.insert(ref).second)
            continue;
        const auto loaded = loadedByRef.find(ref);
        if (loaded != loadedByRef.end() && needsDetailRead(*loaded->second, forceRefresh))
            chosen.push_back(ref);
    }
    for (const auto& ref : chosen)
        detailReadFailures_.erase(ref);
    qCInfo(lcMediaSession,
           "Targeted detail hydration start: run=%s reason=%s endpoint=%s requested=%lld refs=%lld "
           "concurrency=%lld forceRefresh=%s",
           qPrintable(runID), qPrintable(reason), qPrintable(toString(endpointKind_)), qlonglong(refs.size()),
           qlonglong(chosen.size()), qlonglong(std::max(concurrency, 1)), forceRefresh ? "true" : "false");
    return runDetailHydrationPass(lock, chosen, assetPreference, runID, reason, concurrency, progress, true, startedAt,
                                  stop);
}

MediaDetailsHydrationState MediaSession::runDetailHydrationPass(
    SessionLock& lock, const std::vector<CullableRef>& chosen, ImageAssetPreference assetPreference,
    const QString& runID, const QString& reason, int concurrency, const MediaDetailsHydrationProgressHandler& progress,
    bool targeted, std::chrono::steady_clock::time_point startedAt, std::stop_token stop)
{
    if (progress) {
        Unlocked unlocked(lock);
        progress(MediaDetailsHydrationProgress{0, std::int64_t(chosen.size()), 0, 0});
    }
    // A failed read applies nothing; the failures forgotten above stay so.
    const auto batch = readDetailsInBulk(lock, chosen, assetPreference, runID, reason, concurrency, progress, stop);
    applyReadDetails(batch, chosen, true, true);
    qCInfo(lcMediaSession,
           "%s finished: run=%s reason=%s endpoint=%s requested=%lld returned=%lld absent=%lld failed=%lld totalMS=%s",
           targeted ? "Targeted detail hydration" : "Detail hydration pass", qPrintable(runID), qPrintable(reason),
           qPrintable(toString(endpointKind_)), qlonglong(chosen.size()), qlonglong(batch.valuesByRef().size()),
           qlonglong(batch.absentRefs().size()), qlonglong(batch.failuresByRef().size()),
           qPrintable(elapsedMillisecondsText(startedAt)));
    return detailsHydrationState(lock);
}

int MediaSession::hydrateLightweightDetails(const std::optional<std::vector<CullableRef>>& refs, std::stop_token stop)
{
    const auto lightweight = adoptedInterface<LightweightDetailsHydratingMediaEndpoint>(endpoint_);
    if (!lightweight)
        return 0;
    SessionLock lock(mutex_);
    // Candidates: items without details, and items whose metadata alone is
    // out of date.
    std::unordered_set<CullableRef> candidates;
    for (const auto& item : loadedCullables_) {
        if (!item.details || metadataOnlyStaleDetailRefs_.contains(item.cullable.ref))
            candidates.insert(item.cullable.ref);
    }
    std::vector<CullableRef> scope;
    if (refs) {
        scope = *refs;
    } else {
        scope.reserve(loadedCullables_.size());
        for (const auto& item : loadedCullables_)
            scope.push_back(item.cullable.ref);
    }
    std::vector<CullableRef> requested;
    std::unordered_set<CullableRef> seen;
    for (const auto& ref : scope) {
        if (seen.insert(ref).second && candidates.contains(ref))
            requested.push_back(ref);
    }
    if (requested.empty())
        return 0;

    MediaEndpointReadBatch<CullableDetails> batch;
    {
        Unlocked unlocked(lock);
        batch = lightweight->loadLightweightDetails(requested, stop);
    }
    // The items are found again: the list may have changed during the read.
    const auto baseline = statisticsBaseline(std::unordered_set<CullableRef>(requested.begin(), requested.end()));
    int changed = 0;
    for (auto& item : loadedCullables_) {
        const CullableRef ref = item.cullable.ref;
        if (!candidates.contains(ref))
            continue;
        const auto value = batch.valuesByRef().find(ref);
        if (value == batch.valuesByRef().end())
            continue;
        const SessionCullable& old = item;
        // Stale metadata alone: the read metadata over the item's own EXIF
        // and video data. A lightweight read never makes an item complete.
        CullableDetails details = value->second;
        if (metadataOnlyStaleDetailRefs_.contains(ref) && old.details) {
            details = CullableDetails{};
            details.ref = ref;
            details.metadata = value->second.metadata;
            details.exif = old.details->exif;
            details.rawEXIF = old.details->rawEXIF;
            details.video = old.details->video;
        }
        const bool complete = old.details ? old.detailsAreComplete : false;
        SessionCullable updated(old.cullable, std::move(details), complete);
        if (!(updated == old)) {
            item = std::move(updated);
            ++changed;
        }
        staleDetailRefs_.erase(ref);
        metadataOnlyStaleDetailRefs_.erase(ref);
        detailReadFailures_.erase(ref);
    }
    for (const auto& [ref, error] : batch.failuresByRef())
        recordDetailReadFailure(ref, error);
    if (changed > 0)
        updateStatistics(baseline);
    return changed;
}

} // namespace kestrum
