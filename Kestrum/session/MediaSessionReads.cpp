#include "Kestrum/session/MediaSession.h"

#include "Kestrum/analysis/ImageAnalysisService.h"
#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/endpoint/BulkDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/ProgressReportingBulkDetailsMediaEndpoint.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"
#include "Kestrum/session/HydrationLogValues.h"

#include <condition_variable>
#include <deque>

namespace kestrum {

namespace {

// How one item's read of a bounded detail read ended.
struct ItemDetailReadOutcome {
    CullableRef ref;
    std::optional<CullableDetails> details;
    std::optional<MediaEndpointReadError> error;
    bool cancelled = false;
};

// The per-item reads of one bounded detail read: a few threads, each reading
// one started ref at a time, the outcomes handed back in the order the reads
// end. Stopping the caller's token (or cancel()) cancels the reads under way
// and makes the ones started afterwards end as cancelled. The destructor
// waits for the reads under way.
class ItemDetailReadGroup {
public:
    ItemDetailReadGroup(std::shared_ptr<MediaEndpoint> endpoint, ImageAssetPreference assetPreference,
                        std::size_t threads, const std::stop_token& callerStop)
        : endpoint_(std::move(endpoint)), assetPreference_(assetPreference),
          forwardStop_(callerStop, [this] { groupStop_.request_stop(); })
    {
        for (std::size_t i = 0; i < threads; ++i)
            readers_.emplace_back([this](std::stop_token shutdown) { readStartedRefs(shutdown); });
    }
    ~ItemDetailReadGroup()
    {
        groupStop_.request_stop();
        readers_.clear();
    }
    ItemDetailReadGroup(const ItemDetailReadGroup&) = delete;
    ItemDetailReadGroup& operator=(const ItemDetailReadGroup&) = delete;

    void start(const CullableRef& ref)
    {
        {
            std::lock_guard lock(mutex_);
            started_.push_back(ref);
        }
        startedChanged_.notify_one();
    }
    // The next outcome; call only while a started read has not been answered.
    ItemDetailReadOutcome next()
    {
        std::unique_lock lock(mutex_);
        outcomeArrived_.wait(lock, [&] { return !outcomes_.empty(); });
        auto outcome = std::move(outcomes_.front());
        outcomes_.pop_front();
        return outcome;
    }
    void cancel() { groupStop_.request_stop(); }

private:
    void readStartedRefs(const std::stop_token& shutdown)
    {
        while (true) {
            CullableRef ref;
            {
                std::unique_lock lock(mutex_);
                startedChanged_.wait(lock, shutdown, [&] { return !started_.empty(); });
                if (started_.empty())
                    return;
                ref = std::move(started_.front());
                started_.pop_front();
            }
            auto outcome = read(ref);
            {
                std::lock_guard lock(mutex_);
                outcomes_.push_back(std::move(outcome));
            }
            outcomeArrived_.notify_one();
        }
    }

    ItemDetailReadOutcome read(const CullableRef& ref)
    {
        ItemDetailReadOutcome outcome{ref, std::nullopt, std::nullopt, false};
        try {
            checkCancellation(groupStop_.get_token());
            outcome.details = endpoint_->loadDetails(ref, assetPreference_, groupStop_.get_token());
        } catch (const CancellationError&) {
            outcome.cancelled = true;
        } catch (const MediaEndpointReadError& error) {
            outcome.error = error;
        } catch (...) {
            outcome.error = MediaEndpointReadError::unreadable();
        }
        return outcome;
    }

    const std::shared_ptr<MediaEndpoint> endpoint_;
    const ImageAssetPreference assetPreference_;
    std::stop_source groupStop_;
    std::stop_callback<std::function<void()>> forwardStop_;
    std::mutex mutex_;
    std::condition_variable_any startedChanged_;
    std::condition_variable outcomeArrived_;
    std::deque<CullableRef> started_;            // guarded by mutex_
    std::deque<ItemDetailReadOutcome> outcomes_; // guarded by mutex_
    std::vector<std::jthread> readers_;          // last: joined before the rest goes
};

// How often a bounded read reports its progress: after every item below 20
// items, about 20 times up to 1999 items, every 100 items from 2000 on.
std::size_t boundedReadProgressStride(std::size_t total)
{
    if (total < 20)
        return 1;
    if (total < 2000)
        return total / 20;
    return 100;
}

} // namespace

MediaEndpointReadBatch<CullableDetails>
MediaSession::readDetailsInBulk(SessionLock& lock, const std::vector<CullableRef>& refs,
                                ImageAssetPreference assetPreference, const std::optional<QString>& runID,
                                const QString& reason, int concurrency,
                                const MediaDetailsHydrationProgressHandler& progress, std::stop_token stop)
{
    if (refs.empty())
        return {};
    checkCancellation(stop);
    const QString run = runID.value_or(newHydrationRunIdentifier());
    // A photo library reads item by item and applies each item as it comes.
    if (endpointKind_ != MediaEndpointKind::applePhotos && endpointAdopts<BulkDetailsMediaEndpoint>(*endpoint_))
        return readDetailsThroughBulkEndpoint(lock, refs, assetPreference, run, reason, progress, stop);
    return readDetailsItemByItem(lock, refs, assetPreference, run, reason, concurrency, progress, stop);
}

MediaEndpointReadBatch<CullableDetails> MediaSession::readDetailsThroughBulkEndpoint(
    SessionLock& lock, const std::vector<CullableRef>& refs, ImageAssetPreference assetPreference, const QString& runID,
    const QString& reason, const MediaDetailsHydrationProgressHandler& progress, std::stop_token stop)
{
    const auto startedAt = std::chrono::steady_clock::now();
    MediaEndpointReadBatch<CullableDetails> batch;
    {
        Unlocked unlocked(lock);
        const auto reporting = adoptedInterface<ProgressReportingBulkDetailsMediaEndpoint>(endpoint_);
        if (progress && reporting) {
            batch = reporting->loadDetails(
                refs, assetPreference,
                [&progress](const BulkDetailsReadProgress& read) {
                    progress(MediaDetailsHydrationProgress{read.completed, read.total, read.returnedCount,
                                                           read.failedCount});
                },
                stop);
        } else {
            batch = adoptedInterface<BulkDetailsMediaEndpoint>(endpoint_)->loadDetails(refs, assetPreference, stop);
            if (progress) {
                const auto total = std::int64_t(refs.size());
                progress(MediaDetailsHydrationProgress{total, total, std::int64_t(batch.valuesByRef().size()),
                                                       std::int64_t(batch.failuresByRef().size())});
            }
        }
    }
    qCInfo(lcMediaSession,
           "Detail hydration bulk read finished: run=%s reason=%s endpoint=%s requested=%lld returned=%lld "
           "failed=%lld totalMS=%s",
           qPrintable(runID), qPrintable(reason), qPrintable(toString(endpointKind_)), qlonglong(refs.size()),
           qlonglong(batch.valuesByRef().size()), qlonglong(batch.failuresByRef().size()),
           qPrintable(elapsedMillisecondsText(startedAt)));
    return batch;
}

MediaEndpointReadBatch<CullableDetails> MediaSession::readDetailsItemByItem(
    SessionLock& lock, const std::vector<CullableRef>& refs, ImageAssetPreference assetPreference, const QString& runID,
    const QString& reason, int concurrency, const MediaDetailsHydrationProgressHandler& progress, std::stop_token stop)
{
    const auto startedAt = std::chrono::steady_clock::now();
    const std::size_t width = concurrency >= 2 ? std::size_t(concurrency) : 1;
    const std::size_t total = refs.size();
    const std::size_t stride = boundedReadProgressStride(total);
    MediaEndpointReadBatch<CullableDetails>::ValuesByRef values;
    MediaEndpointReadBatch<CullableDetails>::FailuresByRef failures;
    std::size_t completed = 0;
    bool cancelled = false;

    ItemDetailReadGroup group(endpoint_, assetPreference, std::min(width, total), stop);
    std::size_t next = 0;
    for (; next < std::min(width, total); ++next)
        group.start(refs[next]);
    std::size_t inFlight = next;
    while (inFlight > 0) {
        ItemDetailReadOutcome outcome;
        {
            Unlocked unlocked(lock);
            outcome = group.next();
        }
        --inFlight;
        ++completed;
        if (outcome.cancelled) {
            group.cancel();
            cancelled = true;
        } else {
            MediaEndpointReadBatch<CullableDetails>::ValuesByRef itemValues;
            MediaEndpointReadBatch<CullableDetails>::FailuresByRef itemFailures;
            // A ref listed twice keeps a value over a failure.
            if (outcome.details) {
                failures.erase(outcome.ref);
                values.insert_or_assign(outcome.ref, *outcome.details);
                itemValues.emplace(outcome.ref, std::move(*outcome.details));
            } else if (outcome.error) {
                if (!values.contains(outcome.ref))
                    failures.insert_or_assign(outcome.ref, *outcome.error);
                itemFailures.emplace(outcome.ref, *outcome.error);
            }
            if (endpointKind_ == MediaEndpointKind::applePhotos) {
                const auto itemBatch = MediaEndpointReadBatch<CullableDetails>::assemble(
                    {outcome.ref}, std::move(itemValues), std::move(itemFailures));
                applyReadDetails(itemBatch, {outcome.ref}, true, true);
            }
        }
        const bool last = completed == total;
        if (progress && (last || completed % stride == 0)) {
            Unlocked unlocked(lock);
            progress(MediaDetailsHydrationProgress{std::int64_t(completed), std::int64_t(total),
                                                   std::int64_t(values.size()), std::int64_t(failures.size())});
        }
        if (last || completed % 500 == 0) {
            qCInfo(lcMediaSession,
                   "Detail hydration bounded read progress: endpoint=%s completed=%lld/%lld returned=%lld "
                   "failures=%lld concurrency=%lld",
                   qPrintable(toString(endpointKind_)), qlonglong(completed), qlonglong(total),
                   qlonglong(values.size()), qlonglong(failures.size()), qlonglong(width));
        }
        if (!cancelled && next < total) {
            group.start(refs[next++]);
            ++inFlight;
        }
    }
    qCInfo(lcMediaSession,
           "Detail hydration bounded read finished: run=%s reason=%s endpoint=%s requested=%lld returned=%lld "
           "failures=%lld concurrency=%lld totalMS=%s",
           qPrintable(runID), qPrintable(reason), qPrintable(toString(endpointKind_)), qlonglong(total),
           qlonglong(values.size()), qlonglong(failures.size()), qlonglong(width),
           qPrintable(elapsedMillisecondsText(startedAt)));
    if (cancelled || stop.stop_requested())
        throw CancellationError();
    return MediaEndpointReadBatch<CullableDetails>::assemble(refs, std::move(values), std::move(failures));
}

void MediaSession::refreshDetailsAfterMetadataWrite(SessionLock& lock, const std::vector<CullableRef>& refs,
                                                    const std::unordered_set<CullableRef>& loadedRefs,
                                                    ImageAssetPreference assetPreference,
                                                    const std::optional<PendingGenerations>& matching,
                                                    bool updateStatistics, std::stop_token stop)
{
    // Read: each written item the caller had loaded, once. Apply: those whose
    // optimistic change is still the one this write carried; an item whose
    // change was settled meanwhile, or superseded by a newer one, keeps
    // showing what it shows.
    std::vector<CullableRef> readRefs;
    std::unordered_set<CullableRef> seen;
    for (const auto& ref : refs) {
        if (seen.insert(ref).second && loadedRefs.contains(ref))
            readRefs.push_back(ref);
    }
    std::vector<CullableRef> applyRefs;
    for (const auto& ref : readRefs) {
        if (matching) {
            const auto given = matching->find(ref);
            const auto pending = pendingMetadataMutations_.find(ref);
            if (given == matching->end() || pending == pendingMetadataMutations_.end() ||
                pending->second.generation != given->second)
                continue;
        }
        applyRefs.push_back(ref);
    }
    MediaEndpointReadBatch<CullableDetails> batch;
    try {
        batch = readDetailsInBulk(
            lock, readRefs, assetPreference, std::nullopt,
            QStringLiteral(
                "refreshDetailsAfterMetadataWrite(for:loadedRefs:assetPreference:matching:updateStatistics:)"),
            4, {}, stop);
    } catch (const CancellationError&) {
        return;
    } catch (const MediaEndpointReadError& error) {
        // Recorded for the items still loaded after the read.
        for (const auto& ref : applyRefs)
            recordDetailReadFailure(ref, error);
        return;
    } catch (...) {
        for (const auto& ref : applyRefs)
            recordDetailReadFailure(ref, MediaEndpointReadError::unreadable());
        return;
    }
    applyReadDetails(batch, applyRefs, true, updateStatistics);
}

void MediaSession::invalidateImages(SessionLock& lock, const std::vector<CullableRef>& refs)
{
    Unlocked unlocked(lock);
    imageService_->invalidate(refs);
    imageAnalysisService_->invalidateAnalyses(refs);
}

} // namespace kestrum
