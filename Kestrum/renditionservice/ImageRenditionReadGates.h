#pragma once

#include "Kestrum/model/MediaEndpointID.h"
#include "Kestrum/renditions/ImageRenditionRequestPriority.h"

#include <QUuid>
#include <QtGlobal>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <stop_token>
#include <unordered_map>
#include <vector>

namespace kestrum {

// The pool of the network gate a read belongs to.
enum class NetworkImageReadKind { thumbnail, nonThumbnail };

// The permits that bound how many image reads run at once:
// - the local thumbnail gate, `localThumbnailReadConcurrency` reads at a time;
// - the network gate, with a pool of `networkThumbnailReadConcurrency`
//   thumbnail reads and one of 3 other reads, counted apart;
// - one gate per camera, one read at a time.
// A read that finds no room waits in its gate's queue; a freed permit goes
// to the waiter of the highest priority, the earliest of them first. A
// waiter whose stop token is triggered leaves the queue and is refused.
// Every waiter is resumed exactly once, after the gate's counts already
// include it.
//
// The gates are part of the rendition service: they guard their state with
// the service's mutex, which the caller must not hold when calling in.
// After an acquire that gave true the caller releases exactly once; after
// false it does not.
class ImageRenditionReadGates {
public:
    static constexpr int initialLocalThumbnailReadConcurrency = 4;
    static constexpr int initialNetworkThumbnailReadConcurrency = 3;
    static constexpr int networkNonThumbnailReadConcurrency = 3;

    explicit ImageRenditionReadGates(std::mutex& mutex) : mutex_(mutex) {}
    ImageRenditionReadGates(const ImageRenditionReadGates&) = delete;
    ImageRenditionReadGates& operator=(const ImageRenditionReadGates&) = delete;

    bool acquireCameraRead(const MediaEndpointID& endpointID, ImageRenditionRequestPriority priority,
                           const std::stop_token& stop);
    // Hands the permit straight to the camera's next waiter, if any.
    void releaseCameraRead(const MediaEndpointID& endpointID);

    bool acquireLocalThumbnailRead(ImageRenditionRequestPriority priority, const std::stop_token& stop);
    void releaseLocalThumbnailRead();

    bool acquireNetworkRead(NetworkImageReadKind kind, ImageRenditionRequestPriority priority,
                            const std::stop_token& stop);
    void releaseNetworkRead(NetworkImageReadKind kind);

    // A width below 2 becomes 1. A wider gate admits waiters at once; a
    // narrower one interrupts nobody and admits no one until the running
    // reads have fallen below it.
    void setLocalThumbnailReadConcurrency(qint64 width);
    void setNetworkThumbnailReadConcurrency(qint64 width);

    // For inspection.
    struct Counts {
        int localThumbnailRunning = 0;
        std::size_t localThumbnailWaiting = 0;
        int networkThumbnailRunning = 0;
        int networkNonThumbnailRunning = 0;
        std::size_t networkWaiting = 0;
        std::size_t camerasReading = 0; // cameras with a permit out
        std::size_t cameraWaiting = 0;  // over every camera
        int localThumbnailReadConcurrency = 0;
        int networkThumbnailReadConcurrency = 0;
    };
    Counts counts() const;

private:
    // A caller suspended in an acquire. It lives on that caller's stack; the
    // queue only points at it, and drops it before resuming it.
    struct Waiter {
        explicit Waiter(ImageRenditionRequestPriority priority,
                        NetworkImageReadKind kind = NetworkImageReadKind::thumbnail)
            : id(QUuid::createUuid()), priority(priority), kind(kind)
        {
        }

        QUuid id;
        ImageRenditionRequestPriority priority;
        NetworkImageReadKind kind; // network gate only
        std::condition_variable resumed;
        std::optional<bool> admitted; // set once, under the mutex
    };
    using WaiterQueue = std::vector<Waiter*>; // in arrival order

    struct LocalThumbnailReadState {
        int runningCount = 0;
        WaiterQueue waiters;
    };
    struct NetworkImageReadState {
        int runningThumbnailCount = 0;
        int runningNonThumbnailCount = 0;
        WaiterQueue waiters;
    };

    // Suspends the caller, whose waiter is queued, until it is resumed.
    template <typename Cancel>
    static bool suspend(Waiter& waiter, std::unique_lock<std::mutex>& lock, const std::stop_token& stop, Cancel cancel);
    // Takes the waiter out of `queue` and refuses it; nothing when it is no
    // longer queued.
    static void cancelWaiter(WaiterQueue& queue, const QUuid& id);
    static void resume(Waiter* waiter, bool admitted);

    void cancelCameraReadWaiter(const QUuid& id, const MediaEndpointID& endpointID);
    void cancelLocalThumbnailReadWaiter(const QUuid& id);
    void cancelNetworkReadWaiter(const QUuid& id);
    void resumeLocalThumbnailReadWaiters();
    void resumeNetworkReadWaiters();
    bool networkPoolHasRoom(NetworkImageReadKind kind) const;
    int& networkRunningCount(NetworkImageReadKind kind);

    std::mutex& mutex_;
    int localThumbnailReadConcurrency_ = initialLocalThumbnailReadConcurrency;      // guarded by mutex_
    LocalThumbnailReadState localThumbnailReadState_;                               // guarded by mutex_
    std::unordered_map<MediaEndpointID, LocalThumbnailReadState> cameraReadStates_; // guarded by mutex_
    int networkThumbnailReadConcurrency_ = initialNetworkThumbnailReadConcurrency;  // guarded by mutex_
    NetworkImageReadState networkReadState_;                                        // guarded by mutex_
};

} // namespace kestrum
