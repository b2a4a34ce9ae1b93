#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/endpoint/AssetSummaryHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/session/AssetSummaryHydrator.h"

namespace kestrum {

int MediaSession::replaceLoadedCullables(const std::unordered_map<CullableRef, Cullable>& summaries,
                                         bool updateStatistics)
{
    if (summaries.empty())
        return 0;
    std::optional<MediaStatisticsBaseline> baseline;
    if (updateStatistics) {
        std::unordered_set<CullableRef> keys;
        for (const auto& entry : summaries)
            keys.insert(entry.first);
        baseline = statisticsBaseline(keys);
    }
    int replaced = 0;
    for (const auto& [ref, cullable] : summaries) {
        // A summary filed under another item's ref is no summary of it.
        if (cullable.ref != ref)
            continue;
        const auto index = loadedIndex(ref);
        if (!index)
            continue;
        SessionCullable& item = loadedCullables_[*index];
        SessionCullable rebuilt(cullable, item.details, item.detailsAreComplete);
        if (rebuilt == item)
            continue;
        item = std::move(rebuilt);
        ++replaced;
    }
    if (updateStatistics && replaced > 0)
        this->updateStatistics(baseline);
    return replaced;
}

AssetSummaryHydrationResult MediaSession::hydrateAssetSummaries(const std::optional<std::vector<CullableRef>>& refs,
                                                                int batchSize, int concurrency,
                                                                const AssetSummaryHydrationProgressHandler& progress,
                                                                std::stop_token stop)
{
    const auto hydrating = adoptedInterface<AssetSummaryHydratingMediaEndpoint>(endpoint_);
    if (!hydrating) {
        qCInfo(lcMediaSession, "Asset summary hydration skipped: endpoint kind=%s does not support summaries",
               qPrintable(toString(endpointKind_)));
        return {};
    }
    SessionLock lock(mutex_);
    std::vector<Cullable> requested;
    std::unordered_set<CullableRef> seen;
    auto request = [&](const CullableRef& ref) {
        if (const auto index = loadedIndex(ref); index && seen.insert(ref).second)
            requested.push_back(loadedCullables_[*index].cullable);
    };
    if (refs) {
        for (const auto& ref : *refs)
            request(ref);
    } else {
        for (const auto& item : loadedCullables_)
            request(item.cullable.ref);
    }
    std::vector<CullableRef> stale;
    {
        Unlocked unlocked(lock);
        stale = hydrating->refsNeedingAssetSummaries(requested, stop);
    }
    std::vector<CullableRef> hydrated;
    seen.clear();
    for (const auto& ref : stale) {
        if (loadedIndex(ref) && seen.insert(ref).second)
            hydrated.push_back(ref);
    }
    if (hydrated.empty()) {
        qCInfo(lcMediaSession, "Asset summary hydration skipped: all requested summaries are current");
        return {};
    }

    int updatedCount = 0;
    AssetSummaryHydrator::Totals totals;
    try {
        Unlocked unlocked(lock);
        AssetSummaryHydrator hydrator;
        totals = hydrator.hydrate(
            hydrated, *hydrating, batchSize, concurrency,
            [weakSession = weak_from_this(),
             &updatedCount](const std::unordered_map<CullableRef, Cullable>& summaries) {
                const auto session = weakSession.lock();
                if (!session)
                    return 0;
                std::lock_guard sessionLock(session->mutex_);
                const int replaced = session->replaceLoadedCullables(summaries, false);
                updatedCount += replaced;
                return replaced;
            },
            progress, stop);
    } catch (...) {
        // Batches applied before the failure changed items: the statistics
        // must tell of them.
        if (updatedCount > 0)
            recomputeStatistics();
        throw;
    }
    if (totals.updatedCount > 0)
        recomputeStatistics();
    qCInfo(lcMediaSession,
           "Asset summary hydration applied: requested=%ld returned=%ld absent=%ld failures=%ld updated=%ld",
           long(hydrated.size()), long(totals.returnedCount), long(totals.absentCount),
           long(totals.failuresByRef.size()), long(totals.updatedCount));
    return AssetSummaryHydrationResult{int(hydrated.size()), totals.returnedCount, totals.absentCount,
                                       std::move(totals.failuresByRef), totals.updatedCount};
}

} // namespace kestrum
