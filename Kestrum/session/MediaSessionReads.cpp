#include "Kestrum/session/MediaSession.h"

#include "Kestrum/analysis/ImageAnalysisService.h"
#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/endpoint/BulkDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"

#include <atomic>

namespace kestrum {

namespace {

// Reads the details of `refs` one item at a time, at most `concurrency` at
// once. An item's read error is its failure (one that is no endpoint read
// error is `unreadable`); cancellation ends the whole read.
MediaEndpointReadBatch<CullableDetails> readDetailsOneByOne(MediaEndpoint& endpoint,
                                                            const std::vector<CullableRef>& refs,
                                                            ImageAssetPreference assetPreference, int concurrency,
                                                            std::stop_token stop)
{
    std::mutex mutex;
    MediaEndpointReadBatch<CullableDetails>::ValuesByRef values;
    MediaEndpointReadBatch<CullableDetails>::FailuresByRef failures;
    bool cancelled = false;
    std::atomic<std::size_t> nextIndex = 0;
    auto work = [&] {
        while (true) {
            const std::size_t index = nextIndex.fetch_add(1);
            if (index >= refs.size() || stop.stop_requested())
                return;
            const CullableRef& ref = refs[index];
            try {
                auto details = endpoint.loadDetails(ref, assetPreference, stop);
                std::lock_guard lock(mutex);
                if (details)
                    values.insert_or_assign(ref, std::move(*details));
            } catch (const CancellationError&) {
                std::lock_guard lock(mutex);
                cancelled = true;
                return;
            } catch (const MediaEndpointReadError& error) {
                std::lock_guard lock(mutex);
                failures.insert_or_assign(ref, error);
            } catch (...) {
                std::lock_guard lock(mutex);
                failures.insert_or_assign(ref, MediaEndpointReadError::unreadable());
            }
        }
    };
    const std::size_t width = std::min<std::size_t>(std::max(concurrency, 1), refs.size());
    {
        std::vector<std::jthread> workers;
        for (std::size_t i = 1; i < width; ++i)
            workers.emplace_back(work);
        work();
    }
    if (cancelled || stop.stop_requested())
        throw CancellationError();
    // A ref read twice with different outcomes keeps its value.
    for (const auto& [ref, value] : values)
        failures.erase(ref);
    return MediaEndpointReadBatch<CullableDetails>::assemble(refs, std::move(values), std::move(failures));
}

} // namespace

MediaEndpointReadBatch<CullableDetails>
MediaSession::readDetailsInBulk(SessionLock& lock, const std::vector<CullableRef>& refs,
                                ImageAssetPreference assetPreference, const std::optional<QString>& runID,
                                const QString& reason, int concurrency, std::stop_token stop)
{
    checkCancellation(stop);
    if (refs.empty())
        return {};
    const QString run = runID.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).left(8));
    qCDebug(lcMediaSession, "Detail read %s: refs=%lld reason=%s", qPrintable(run), qlonglong(refs.size()),
            qPrintable(reason));
    Unlocked unlocked(lock);
    if (const auto bulk = adoptedInterface<BulkDetailsMediaEndpoint>(endpoint_))
        return bulk->loadDetails(refs, assetPreference, stop);
    return readDetailsOneByOne(*endpoint_, refs, assetPreference, concurrency, stop);
}

void MediaSession::refreshDetailsAfterMetadataWrite(SessionLock& lock, const std::vector<CullableRef>& refs,
                                                    const std::unordered_set<CullableRef>& loadedRefs,
                                                    ImageAssetPreference assetPreference,
                                                    const std::optional<PendingGenerations>& matching,
                                                    bool updateStatistics, std::stop_token stop)
{
    std::vector<CullableRef> targets;
    std::unordered_set<CullableRef> seen;
    for (const auto& ref : refs) {
        if (!loadedRefs.contains(ref) || !seen.insert(ref).second)
            continue;
        if (matching) {
            const auto given = matching->find(ref);
            const auto pending = pendingMetadataMutations_.find(ref);
            if (given == matching->end() || pending == pendingMetadataMutations_.end() ||
                pending->second.generation != given->second)
                continue;
        }
        targets.push_back(ref);
    }
    if (targets.empty())
        return;
    MediaEndpointReadBatch<CullableDetails> batch;
    try {
        batch = readDetailsInBulk(lock, targets, assetPreference, std::nullopt,
                                  QStringLiteral("refreshDetailsAfterMetadataWrite"), 4, stop);
    } catch (...) {
        // Never fails: the items keep the details they have.
        qCInfo(lcMediaSession, "Detail refresh after a metadata write failed: refs=%lld", qlonglong(targets.size()));
        return;
    }
    applyReadDetails(batch, targets, false, updateStatistics);
}

void MediaSession::invalidateImages(SessionLock& lock, const std::vector<CullableRef>& refs)
{
    Unlocked unlocked(lock);
    imageService_->invalidate(refs);
    imageAnalysisService_->invalidate(refs);
}

} // namespace kestrum
