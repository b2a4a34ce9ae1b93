#pragma once

#include "Kestrum/analysis/AnalysisCacheKeys.h"
#include "Kestrum/analysis/AnalysisResultMemoryCache.h"
#include "Kestrum/analysis/ImageAnalysisRequest.h"
#include "Kestrum/analysis/ImageAnalysisResults.h"
#include "Kestrum/analysis/ImageAnalysisSourceFingerprint.h"
#include "Kestrum/analysis/ImageAnalysisUpdate.h"
#include "Kestrum/analysis/ImageAnalyzing.h"
#include "Kestrum/core/Channel.h"
#include "Kestrum/model/CullableRef.h"

#include <QImage>
#include <QSet>
#include <QUuid>

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kestrum {

class ImageRenditionService;
class MediaEndpoint;

// The process-wide service for per-image analyses: histograms, exposure
// warnings, focus peaking and subject detection. For a request it hands
// out at once what its cache holds, computes only the missing kinds on a
// thread of their own, lets identical concurrent requests share one
// computation, takes the image from the caller when it is large enough and
// otherwise reads an analysis rendition through the rendition service, and
// keeps the results in a cost-limited memory cache keyed by the item's
// source fingerprint, the sizes and the rendition preferences.
//
// Thread safe: its state is behind one mutex, which it lets go while it
// waits for a computation. Every operation may be called from any thread;
// none of them waits for an analysis.
class ImageAnalysisService {
public:
    using SourceKey = AnalysisSourceKey;

    // With a PipelineImageAnalyzer.
    ImageAnalysisService();
    explicit ImageAnalysisService(std::shared_ptr<const ImageAnalyzing> analyzer);
    // Cancels every analysis and stream still running and waits for them.
    virtual ~ImageAnalysisService();
    ImageAnalysisService(const ImageAnalysisService&) = delete;
    ImageAnalysisService& operator=(const ImageAnalysisService&) = delete;

    // The one service of the process, created on first use.
    static std::shared_ptr<ImageAnalysisService> shared();

    // The result cache's cost limit in bytes; negative is 0, which switches
    // caching off. A changed limit empties the cache.
    void setCacheByteLimit(qint64 byteLimit);

    // The results already cached for the request's kinds and this source;
    // computes nothing (fields absent where nothing is cached).
    ImageAnalysisResults cachedResults(const ImageAnalysisRequest& request,
                                       const ImageAnalysisSourceFingerprint& fingerprint);

    // Runs the request on a thread of its own and returns its stream at
    // once: at most one `cached` element (what the cache held), then one
    // `completed` element (cached and computed results merged) and the end;
    // or, instead of `completed`, the error that ended the analysis (the
    // rendition read's error, or CancellationError). An invalid request (no
    // kinds, a dimension below 1) completes with empty results. `sourceImage`
    // is analysed when its longer side reaches the analysis dimension;
    // otherwise an analysis rendition is read from `endpoint` at background
    // priority. Dropping or cancelling the receiver cancels the request; the
    // shared computation stops when no request waits for it any more.
    ChannelReceiver<ImageAnalysisUpdateResult> analysisUpdates(const ImageAnalysisRequest& request,
                                                               const ImageAnalysisSourceFingerprint& fingerprint,
                                                               std::optional<QImage> sourceImage,
                                                               std::shared_ptr<MediaEndpoint> endpoint,
                                                               std::shared_ptr<ImageRenditionService> renditionService);

    // Forgets every cached result of these items (all sizes, preferences and
    // kinds) and cancels their computations in flight, whose streams end
    // with an error. An empty list changes nothing; never fails.
    virtual void invalidateAnalyses(const std::vector<CullableRef>& refs);

    // Forgets every cached result and cancels every computation in flight.
    void removeAllAnalyses();

    // For inspection.
    struct Counts {
        std::size_t inFlightAnalyses = 0;
        std::size_t inFlightWaiters = 0; // over every analysis in flight
        std::size_t cachedResults = 0;
        qint64 cachedCost = 0;
        quint64 analysesStarted = 0; // since the service was made
    };
    Counts counts() const;

private:
    // One computation, shared by its waiters: the outcome is set once,
    // under the mutex, and then every waiter is woken.
    struct AnalysisJob {
        std::stop_source stop;
        bool finished = false;
        ImageAnalysisResults results;
        std::exception_ptr error;
        std::condition_variable done;
    };
    struct InFlightAnalysis {
        QUuid id;
        std::shared_ptr<AnalysisJob> job;
        QSet<QUuid> waiters;
    };
    struct AnalysisArguments {
        ImageAnalysisRequest request;
        ImageAnalysisSourceFingerprint fingerprint;
        std::optional<QImage> sourceImage;
        std::shared_ptr<MediaEndpoint> endpoint;
        std::shared_ptr<ImageRenditionService> renditionService;
    };
    using UpdateSender = ChannelSender<ImageAnalysisUpdateResult>;

    // The body of one stream, on its own thread.
    void runAnalysis(const AnalysisArguments& arguments, const UpdateSender& sender, const std::stop_token& stop);
    // The body of one computation, on its own thread; returns its results or
    // throws its error.
    ImageAnalysisResults analysisJob(const AnalysisArguments& arguments, const ImageAnalysisKinds& missingKinds,
                                     qint64 analysisDimension, const std::stop_token& stop) const;
    // Takes the waiter off the computation; when it was the last one, the
    // entry goes and, for cancelWaiter, the computation is cancelled. Only an
    // entry with `inFlightID` is touched. Require the mutex; cancelWaiter
    // gives the stop source to trigger after letting it go.
    std::optional<std::stop_source> cancelWaiter(const QUuid& waiter, const AnalysisWorkKey& workKey,
                                                 const QUuid& inFlightID);
    void finishWaiter(const QUuid& waiter, const AnalysisWorkKey& workKey, const QUuid& inFlightID);
    // Files each kind's field of `results` under its cache key. Requires the
    // mutex.
    void storeResults(const ImageAnalysisResults& results, const ImageAnalysisKinds& kinds, const SourceKey& source);
    // Looks each kind up; requires the mutex.
    ImageAnalysisResults lookUpCachedResults(const ImageAnalysisKinds& kinds, const SourceKey& source,
                                             ImageAnalysisKinds* missingKinds);

    // Threads of streams and computations. A thread that has ended is
    // joined at the next start or at destruction. Gives false, without
    // running `work`, once the service is being destroyed.
    bool startThread(std::function<void(std::stop_token)> work, std::stop_source stop);

    const std::shared_ptr<const ImageAnalyzing> analyzer_;

    mutable std::mutex mutex_;
    AnalysisResultMemoryCache analysisResultCache_;                          // guarded by mutex_
    std::unordered_map<AnalysisWorkKey, InFlightAnalysis> inFlightAnalyses_; // guarded by mutex_
    quint64 analysesStarted_ = 0;                                            // guarded by mutex_

    struct ServiceThread {
        std::stop_source stop;
        std::thread thread;
    };
    std::mutex threadsMutex_;
    std::map<quint64, ServiceThread> threads_; // guarded by threadsMutex_
    std::vector<quint64> finishedThreads_;     // guarded by threadsMutex_
    quint64 nextThreadID_ = 0;                 // guarded by threadsMutex_
    bool isShuttingDown_ = false;              // guarded by threadsMutex_
};

} // namespace kestrum
