#include "Kestrum/session/AssetSummaryHydrator.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/endpoint/AssetSummaryHydratingMediaEndpoint.h"
#include "Kestrum/session/HydrationLogValues.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

namespace kestrum {

namespace {

struct SummaryBatchRead {
    std::size_t refCount = 0;
    std::optional<MediaEndpointReadBatch<Cullable>> batch;
    double milliseconds = 0;
    std::exception_ptr error;
};

} // namespace

AssetSummaryHydrator::Totals AssetSummaryHydrator::hydrate(const std::vector<CullableRef>& refs,
                                                           AssetSummaryHydratingMediaEndpoint& endpoint, int batchSize,
                                                           int concurrency, const Apply& apply,
                                                           const AssetSummaryHydrationProgressHandler& progress,
                                                           std::stop_token stop)
{
    const std::size_t size = std::size_t(std::max(batchSize, 1));
    const std::size_t width = std::size_t(std::max(concurrency, 1));
    std::vector<std::vector<CullableRef>> batches;
    for (std::size_t start = 0; start < refs.size(); start += size)
        batches.emplace_back(refs.begin() + std::ptrdiff_t(start),
                             refs.begin() + std::ptrdiff_t(std::min(start + size, refs.size())));

    const auto startTime = std::chrono::steady_clock::now();
    qCInfo(lcMediaSession, "Asset summary hydration start: refs=%ld batches=%ld batchSize=%ld concurrency=%ld",
           long(refs.size()), long(batches.size()), long(size), long(width));

    // The reads run on threads of their own; everything else runs here.
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<SummaryBatchRead> results; // guarded by mutex
    std::stop_source groupStop;
    std::stop_callback forwardStop(stop, [&groupStop] { groupStop.request_stop(); });
    std::vector<std::jthread> readers;
    std::size_t running = 0;
    std::size_t nextBatch = 0;
    auto startRead = [&](std::size_t index) {
        ++running;
        readers.emplace_back([&, index, readStop = groupStop.get_token()] {
            SummaryBatchRead read;
            read.refCount = batches[index].size();
            try {
                checkCancellation(readStop);
                const auto readStart = std::chrono::steady_clock::now();
                read.batch = endpoint.loadAssetSummaries(batches[index], readStop);
                read.milliseconds = millisecondsSince(readStart);
            } catch (...) {
                read.error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex);
                results.push_back(std::move(read));
            }
            finished.notify_one();
        });
    };
    while (nextBatch < batches.size() && nextBatch < width)
        startRead(nextBatch++);

    std::size_t finishedBatches = 0;
    std::size_t processedRefs = 0;
    std::unordered_set<CullableRef> returned;
    std::unordered_set<CullableRef> absent;
    Totals totals;
    std::exception_ptr failure;
    while (running > 0) {
        SummaryBatchRead read;
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return !results.empty(); });
            read = std::move(results.front());
            results.pop_front();
        }
        --running;
        if (failure)
            continue; // waiting for the reads under way to end
        if (read.error) {
            // The group ends: the other reads are cancelled and awaited.
            failure = read.error;
            groupStop.request_stop();
            continue;
        }
        ++finishedBatches;
        processedRefs += read.refCount;
        const auto& batch = *read.batch;
        for (const auto& [ref, value] : batch.valuesByRef())
            returned.insert(ref);
        for (const auto& ref : batch.absentRefs())
            absent.insert(ref);
        for (const auto& [ref, error] : batch.failuresByRef())
            totals.failuresByRef.insert_or_assign(ref, error);
        totals.updatedCount += apply(batch.valuesByRef());
        qCInfo(lcMediaSession,
               "Asset summary hydration batch: batch=%ld/%ld requested=%ld returned=%ld absent=%ld failures=%ld "
               "endpointMS=%s",
               long(finishedBatches), long(batches.size()), long(read.refCount), long(batch.valuesByRef().size()),
               long(batch.absentRefs().size()), long(batch.failuresByRef().size()),
               qPrintable(millisecondsText(read.milliseconds)));
        if (progress)
            progress(AssetSummaryHydrationProgress{int(std::min(processedRefs, refs.size())), int(refs.size())});
        if (nextBatch < batches.size())
            startRead(nextBatch++);
    }
    readers.clear();
    if (failure)
        std::rethrow_exception(failure);

    qCInfo(lcMediaSession, "Asset summary hydration finished: batches=%ld returned=%ld totalMS=%s",
           long(finishedBatches), long(returned.size()), qPrintable(millisecondsText(millisecondsSince(startTime))));
    totals.returnedCount = int(returned.size());
    totals.absentCount = int(absent.size());
    return totals;
}

} // namespace kestrum
