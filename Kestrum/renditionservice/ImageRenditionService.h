#pragma once

#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/ProgressiveImageMediaEndpoint.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/ImageRenditionRequestPriority.h"
#include "Kestrum/renditionservice/ImageRenditionCacheKey.h"
#include "Kestrum/renditionservice/ImageRenditionMemoryCache.h"
#include "Kestrum/renditionservice/ImageRenditionReadGates.h"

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
#include <utility>
#include <vector>

namespace kestrum {

class MediaEndpoint;

// The one way renditions of items are obtained: thumbnails, display images,
// original-size images and analysis inputs. It decodes nothing itself; every
// read is the item's endpoint's loadImages. What it adds:
// - two memory caches bounded by decoded bytes, one for thumbnails and one
//   for display and original-size images (analysis inputs are never kept);
//   a thumbnail request is also answered by a larger cached thumbnail of
//   the same item and preferences;
// - coalescing: concurrent requests for the same rendition share one read;
// - read gates bounding the reads that run at once on local disks, network
//   sources and cameras (ImageRenditionReadGates);
// - progressive renditions delivered as a stream of updates;
// - invalidation of everything cached or in flight for given items.
//
// Thread-safe: its state is behind one mutex, which it lets go while it
// waits for an endpoint or a gate. The process has one shared instance;
// whoever needs the service takes it as a std::shared_ptr, so that tests can
// hand in their own.
class ImageRenditionService {
public:
    static constexpr qint64 initialThumbnailByteLimit = 134'217'728; // 128 MiB
    static constexpr qint64 initialDisplayByteLimit = 268'435'456;   // 256 MiB

    ImageRenditionService();
    // Cancels the progressive reads still running and waits for them.
    ~ImageRenditionService();
    ImageRenditionService(const ImageRenditionService&) = delete;
    ImageRenditionService& operator=(const ImageRenditionService&) = delete;

    // The process-wide service, made on first use.
    static const std::shared_ptr<ImageRenditionService>& shared();

    // Sets the byte limits of the thumbnail cache and of the display cache;
    // a negative limit is 0, which keeps nothing. A cache whose limit
    // changes is emptied; reads in flight are not touched.
    void setCacheMemoryLimits(qint64 thumbnailByteLimit, qint64 displayByteLimit);
    // The width of the local thumbnail gate; below 2 it is 1.
    void setLocalThumbnailReadConcurrency(qint64 width);
    // The width of the network gate's thumbnail pool; below 2 it is 1.
    void setNetworkThumbnailReadConcurrency(qint64 width);

    // Empties both caches and cancels and forgets every read in flight. The
    // limits and the gates stay as they are, and progressive reads go on
    // (their final renditions are no longer kept).
    void removeAllCachedImages();

    // The cached rendition for `request`, never read: for a thumbnail, also
    // the smallest cached larger thumbnail of the same item and
    // preferences, with its own target.
    std::optional<ImageRendition> cachedImage(const ImageReadRequest& request);

    // The rendition for `request`: from the cache, or from the read already
    // in flight for an equal request, or from a new read of `endpoint` once
    // a gate admits it at `priority`. Analysis requests are neither cached
    // nor shared, and always wait at background priority. Nothing when the
    // endpoint has no image for the request. Throws the endpoint's error, or
    // CancellationError when `stop` was triggered while waiting (only once
    // the shared read has ended: it goes on for the other callers, and is
    // cancelled when no caller is left). A shared read runs on the thread of
    // the caller that started it, which therefore always waits for its end.
    std::optional<ImageRendition> image(const ImageReadRequest& request, const std::shared_ptr<MediaEndpoint>& endpoint,
                                        ImageRenditionRequestPriority priority, std::stop_token stop = {});

    // The renditions of `request` as a stream, returned at once: the
    // updates of an endpoint that delivers improving images, the final one
    // cached; for any other endpoint, and for a cached rendition, at most
    // one update, final. An error is the stream's last element. Each such
    // read runs on a thread of its own; dropping or cancelling the receiver
    // cancels it.
    ChannelReceiver<ImageRenditionUpdateResult> imageUpdates(const ImageReadRequest& request,
                                                             std::shared_ptr<MediaEndpoint> endpoint,
                                                             ImageRenditionRequestPriority priority);

    // Forgets everything cached for the items and cancels their reads in
    // flight: their callers receive no rendition (or the cancellation), and
    // the next request reads afresh. Progressive reads of the items go on,
    // but their final renditions are no longer kept.
    void invalidate(const std::vector<CullableRef>& cullables);

    // For inspection.
    struct Counts {
        std::size_t inFlightReads = 0;
        std::size_t inFlightWaiters = 0; // over every read in flight
        std::size_t thumbnailCount = 0;
        qint64 thumbnailCost = 0;
        std::size_t displayCount = 0;
        qint64 displayCost = 0;
        quint64 renditionsStored = 0; // since the service was made
    };
    Counts counts() const;
    ImageRenditionReadGates::Counts readGateCounts() const { return gates_.counts(); }

private:
    // The shared read of one key, run by its first caller: the outcome is
    // set once, under the mutex, and then every waiter is woken.
    struct ReadTask {
        std::stop_source stop;
        bool finished = false;
        std::optional<ImageRendition> rendition;
        std::exception_ptr error;
        std::condition_variable done;
    };
    struct InFlightImageRead {
        QUuid id;
        std::shared_ptr<ReadTask> task;
        QSet<QUuid> waiters;
        bool didStoreResult = false;
    };
    // A permit an acquireRead gave, handed back once: by release() or when
    // it goes out of scope.
    class ReadPermit {
    public:
        ReadPermit(ImageRenditionService& service, const ImageReadRequest& request, MediaEndpoint& endpoint)
            : service_(&service), request_(&request), endpoint_(&endpoint)
        {
        }
        ReadPermit(const ReadPermit&) = delete;
        ReadPermit& operator=(const ReadPermit&) = delete;
        ~ReadPermit() { release(); }
        void release()
        {
            if (service_)
                std::exchange(service_, nullptr)->releaseRead(*request_, *endpoint_);
        }

    private:
        ImageRenditionService* service_;
        const ImageReadRequest* request_;
        MediaEndpoint* endpoint_;
    };

    // Joins the read in flight for the key, or registers a new one (then
    // `startsRead`). Requires the mutex.
    struct JoinedRead {
        QUuid waiterID;
        QUuid readID;
        std::shared_ptr<ReadTask> task;
        bool startsRead = false;
    };
    JoinedRead joinOrStartRead(const ImageRenditionCacheKey& key);
    // Waits for the joined read (running it first when this caller started
    // it) and takes its outcome.
    std::optional<ImageRendition> coalescedImage(const ImageReadRequest& request, MediaEndpoint& endpoint,
                                                 const ImageRenditionCacheKey& key,
                                                 ImageRenditionRequestPriority priority, const JoinedRead& read,
                                                 const std::stop_token& stop);
    std::optional<ImageRendition> analysisImage(const ImageReadRequest& request, MediaEndpoint& endpoint,
                                                const std::stop_token& stop);
    // Runs the body of a shared read on the calling thread and records its
    // outcome in `task`.
    void runReadTask(ReadTask& task, const ImageReadRequest& request, MediaEndpoint& endpoint,
                     ImageRenditionRequestPriority priority);
    // Takes the waiter off the read; cancels the read once nobody waits.
    // Requires the mutex; gives the stop source to trigger after letting it go.
    std::optional<std::stop_source> removeImageWaiter(const QUuid& waiterID, const ImageRenditionCacheKey& key,
                                                      const QUuid& readID);

    // The gate a read passes, chosen the same way on acquire and release.
    bool acquireRead(const ImageReadRequest& request, MediaEndpoint& endpoint, ImageRenditionRequestPriority priority,
                     const std::stop_token& stop);
    void releaseRead(const ImageReadRequest& request, MediaEndpoint& endpoint);

    // Require the mutex.
    std::optional<ImageRendition> lookUpCachedRendition(const ImageRenditionCacheKey& key);
    void storeRendition(const ImageRendition& rendition, const ImageRenditionCacheKey& key);

    // Progressive reads: the producer bodies, each run on a thread of its
    // own, and the start of such a thread.
    using UpdateSender = ChannelSender<ImageRenditionUpdateResult>;
    void produceAnalysisUpdate(const ImageReadRequest& request, MediaEndpoint& endpoint, const UpdateSender& sender,
                               const std::stop_token& stop);
    void produceUpdates(const ImageReadRequest& request, const std::shared_ptr<MediaEndpoint>& endpoint,
                        ImageRenditionRequestPriority priority, int readID, const UpdateSender& sender,
                        const std::stop_token& stop);
    void produceProgressiveUpdates(const ImageReadRequest& request, ProgressiveImageMediaEndpoint& endpoint,
                                   ImageRenditionRequestPriority priority, int readID, const UpdateSender& sender,
                                   const std::stop_token& stop);
    void startProducer(std::function<void(std::stop_token)> work, const UpdateSender& sender);

    mutable std::mutex mutex_;
    ImageRenditionMemoryCache thumbnailCache_{initialThumbnailByteLimit};          // guarded by mutex_
    ImageRenditionMemoryCache displayCache_{initialDisplayByteLimit};              // guarded by mutex_
    std::unordered_map<ImageRenditionCacheKey, InFlightImageRead> inFlightImages_; // guarded by mutex_
    std::map<int, CullableRef> progressiveReadCullables_;                          // guarded by mutex_
    int nextProgressiveReadID_ = 0;                                                // guarded by mutex_
    quint64 renditionsStored_ = 0;                                                 // guarded by mutex_
    ImageRenditionReadGates gates_{mutex_};
    // The threads of progressive reads, by number; those that have ended
    // are joined at the next start or at destruction.
    std::map<quint64, std::jthread> producers_; // guarded by mutex_
    std::vector<quint64> finishedProducers_;    // guarded by mutex_
    quint64 nextProducerID_ = 0;                // guarded by mutex_
};

} // namespace kestrum
