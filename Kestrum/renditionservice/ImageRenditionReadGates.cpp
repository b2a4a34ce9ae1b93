#include "Kestrum/renditionservice/ImageRenditionReadGates.h"

#include <algorithm>
#include <limits>

namespace kestrum {

namespace {

// The position of the next waiter to admit among those `isCandidate`
// accepts: the earliest of the highest priority present; end() when none.
template <typename Queue, typename IsCandidate>
typename Queue::iterator nextReadWaiter(Queue& queue, IsCandidate isCandidate)
{
    auto next = queue.end();
    for (auto waiter = queue.begin(); waiter != queue.end(); ++waiter) {
        if (isCandidate(**waiter) && (next == queue.end() || (*waiter)->priority > (*next)->priority))
            next = waiter;
    }
    return next;
}

int gateWidth(qint64 width)
{
    return width < 2 ? 1 : int(std::min<qint64>(width, std::numeric_limits<int>::max()));
}

} // namespace

// Called with the waiter already queued and `lock` held; returns with it
// released. The cancellation handler is installed only after the lock is
// let go: it takes the lock itself, and runs at once when the stop was
// already requested. It is removed after the lock is let go again, since
// removing it waits for a handler running on another thread.
template <typename Cancel>
bool ImageRenditionReadGates::suspend(Waiter& waiter, std::unique_lock<std::mutex>& lock, const std::stop_token& stop,
                                      Cancel cancel)
{
    lock.unlock();
    {
        const std::stop_callback onStop(stop, std::move(cancel));
        lock.lock();
        waiter.resumed.wait(lock, [&] { return waiter.admitted.has_value(); });
        lock.unlock();
    }
    return *waiter.admitted;
}

void ImageRenditionReadGates::resume(Waiter* waiter, bool admitted)
{
    waiter->admitted = admitted;
    waiter->resumed.notify_one();
}

void ImageRenditionReadGates::cancelWaiter(WaiterQueue& queue, const QUuid& id)
{
    const auto found = std::find_if(queue.begin(), queue.end(), [&](const Waiter* waiter) { return waiter->id == id; });
    if (found == queue.end())
        return;
    Waiter* waiter = *found;
    queue.erase(found);
    resume(waiter, false);
}

// Camera gate.

bool ImageRenditionReadGates::acquireCameraRead(const MediaEndpointID& endpointID,
                                                ImageRenditionRequestPriority priority, const std::stop_token& stop)
{
    std::unique_lock lock(mutex_);
    if (stop.stop_requested())
        return false;
    auto& state = cameraReadStates_[endpointID];
    if (state.runningCount == 0) {
        state.runningCount = 1;
        return true;
    }
    Waiter waiter(priority);
    state.waiters.push_back(&waiter);
    return suspend(waiter, lock, stop, [this, id = waiter.id, endpointID] { cancelCameraReadWaiter(id, endpointID); });
}

void ImageRenditionReadGates::releaseCameraRead(const MediaEndpointID& endpointID)
{
    std::lock_guard lock(mutex_);
    const auto found = cameraReadStates_.find(endpointID);
    if (found == cameraReadStates_.end())
        return;
    auto& waiters = found->second.waiters;
    const auto next = nextReadWaiter(waiters, [](const Waiter&) { return true; });
    if (next == waiters.end()) {
        cameraReadStates_.erase(found);
        return;
    }
    Waiter* waiter = *next;
    waiters.erase(next);
    found->second.runningCount = 1;
    resume(waiter, true);
}

void ImageRenditionReadGates::cancelCameraReadWaiter(const QUuid& id, const MediaEndpointID& endpointID)
{
    std::lock_guard lock(mutex_);
    const auto found = cameraReadStates_.find(endpointID);
    if (found != cameraReadStates_.end())
        cancelWaiter(found->second.waiters, id);
}

// Local thumbnail gate.

bool ImageRenditionReadGates::acquireLocalThumbnailRead(ImageRenditionRequestPriority priority,
                                                        const std::stop_token& stop)
{
    std::unique_lock lock(mutex_);
    if (stop.stop_requested())
        return false;
    auto& state = localThumbnailReadState_;
    if (state.runningCount < localThumbnailReadConcurrency_) {
        ++state.runningCount;
        return true;
    }
    Waiter waiter(priority);
    state.waiters.push_back(&waiter);
    return suspend(waiter, lock, stop, [this, id = waiter.id] { cancelLocalThumbnailReadWaiter(id); });
}

void ImageRenditionReadGates::releaseLocalThumbnailRead()
{
    std::lock_guard lock(mutex_);
    localThumbnailReadState_.runningCount = std::max(localThumbnailReadState_.runningCount - 1, 0);
    resumeLocalThumbnailReadWaiters();
}

void ImageRenditionReadGates::cancelLocalThumbnailReadWaiter(const QUuid& id)
{
    std::lock_guard lock(mutex_);
    cancelWaiter(localThumbnailReadState_.waiters, id);
}

void ImageRenditionReadGates::resumeLocalThumbnailReadWaiters()
{
    auto& state = localThumbnailReadState_;
    std::vector<Waiter*> admitted;
    while (state.runningCount < localThumbnailReadConcurrency_ && !state.waiters.empty()) {
        const auto next = nextReadWaiter(state.waiters, [](const Waiter&) { return true; });
        admitted.push_back(*next);
        state.waiters.erase(next);
        ++state.runningCount;
    }
    for (Waiter* waiter : admitted)
        resume(waiter, true);
}

void ImageRenditionReadGates::setLocalThumbnailReadConcurrency(qint64 width)
{
    std::lock_guard lock(mutex_);
    localThumbnailReadConcurrency_ = gateWidth(width);
    resumeLocalThumbnailReadWaiters();
}

// Network gate.

bool ImageRenditionReadGates::networkPoolHasRoom(NetworkImageReadKind kind) const
{
    return kind == NetworkImageReadKind::thumbnail
               ? networkReadState_.runningThumbnailCount < networkThumbnailReadConcurrency_
               : networkReadState_.runningNonThumbnailCount < networkNonThumbnailReadConcurrency;
}

int& ImageRenditionReadGates::networkRunningCount(NetworkImageReadKind kind)
{
    return kind == NetworkImageReadKind::thumbnail ? networkReadState_.runningThumbnailCount
                                                   : networkReadState_.runningNonThumbnailCount;
}

bool ImageRenditionReadGates::acquireNetworkRead(NetworkImageReadKind kind, ImageRenditionRequestPriority priority,
                                                 const std::stop_token& stop)
{
    std::unique_lock lock(mutex_);
    if (stop.stop_requested())
        return false;
    if (networkPoolHasRoom(kind)) {
        ++networkRunningCount(kind);
        return true;
    }
    Waiter waiter(priority, kind);
    networkReadState_.waiters.push_back(&waiter);
    return suspend(waiter, lock, stop, [this, id = waiter.id] { cancelNetworkReadWaiter(id); });
}

void ImageRenditionReadGates::releaseNetworkRead(NetworkImageReadKind kind)
{
    std::lock_guard lock(mutex_);
    auto& running = networkRunningCount(kind);
    running = std::max(running - 1, 0);
    resumeNetworkReadWaiters();
}

void ImageRenditionReadGates::cancelNetworkReadWaiter(const QUuid& id)
{
    std::lock_guard lock(mutex_);
    cancelWaiter(networkReadState_.waiters, id);
}

void ImageRenditionReadGates::resumeNetworkReadWaiters()
{
    auto& waiters = networkReadState_.waiters;
    std::vector<Waiter*> admitted;
    for (;;) {
        const auto next =
            nextReadWaiter(waiters, [this](const Waiter& waiter) { return networkPoolHasRoom(waiter.kind); });
        if (next == waiters.end())
            break;
        ++networkRunningCount((*next)->kind);
        admitted.push_back(*next);
        waiters.erase(next);
    }
    for (Waiter* waiter : admitted)
        resume(waiter, true);
}

void ImageRenditionReadGates::setNetworkThumbnailReadConcurrency(qint64 width)
{
    std::lock_guard lock(mutex_);
    networkThumbnailReadConcurrency_ = gateWidth(width);
    resumeNetworkReadWaiters();
}

ImageRenditionReadGates::Counts ImageRenditionReadGates::counts() const
{
    std::lock_guard lock(mutex_);
    Counts counts;
    counts.localThumbnailRunning = localThumbnailReadState_.runningCount;
    counts.localThumbnailWaiting = localThumbnailReadState_.waiters.size();
    counts.networkThumbnailRunning = networkReadState_.runningThumbnailCount;
    counts.networkNonThumbnailRunning = networkReadState_.runningNonThumbnailCount;
    counts.networkWaiting = networkReadState_.waiters.size();
    for (const auto& [id, state] : cameraReadStates_) {
        counts.camerasReading += state.runningCount > 0 ? 1 : 0;
        counts.cameraWaiting += state.waiters.size();
    }
    counts.localThumbnailReadConcurrency = localThumbnailReadConcurrency_;
    counts.networkThumbnailReadConcurrency = networkThumbnailReadConcurrency_;
    return counts;
}

} // namespace kestrum
