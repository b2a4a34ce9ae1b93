// The scheduler: its update streams and the operations callers invoke.
#include "Kestrum/operations/MediaOperationSchedulerCore.h"

#include <algorithm>

namespace kestrum {

using namespace scheduler;

// MARK: - Streams

ChannelReceiver<MediaOperationSchedulerUpdate> MediaOperationScheduler::Core::subscribe(std::optional<QUuid> runID)
{
    auto [sender, receiver] = makeChannel<MediaOperationSchedulerUpdate>(ChannelBuffering::unbounded());
    const auto registration = QUuid::createUuid();
    {
        std::lock_guard lock(subscribers_->mutex);
        if (runID)
            subscribers_->byRun[*runID].emplace(registration, sender);
        else
            subscribers_->all.emplace(registration, sender);
    }
    sender.setOnTermination([weak = std::weak_ptr<Subscribers>(subscribers_), runID, registration](ChannelTermination) {
        const auto subscribers = weak.lock();
        if (!subscribers)
            return;
        std::lock_guard lock(subscribers->mutex);
        if (!runID) {
            subscribers->all.erase(registration);
            return;
        }
        const auto inner = subscribers->byRun.find(*runID);
        if (inner == subscribers->byRun.end())
            return;
        inner->erase(registration);
        if (inner->empty())
            subscribers->byRun.erase(inner);
    });
    return std::move(receiver);
}

void MediaOperationScheduler::Core::broadcast(const MediaOperationSchedulerUpdate& update)
{
    std::vector<Subscribers::Sender> receivers, finishing;
    {
        std::lock_guard lock(subscribers_->mutex);
        receivers.reserve(subscribers_->all.size());
        for (const auto& [id, sender] : subscribers_->all)
            receivers.push_back(sender);
        const auto inner = subscribers_->byRun.find(update.runID());
        if (inner != subscribers_->byRun.end()) {
            for (const auto& [id, sender] : *inner)
                receivers.push_back(sender);
            if (update.kind() == MediaOperationSchedulerUpdate::Kind::runFinished) {
                for (const auto& [id, sender] : *inner)
                    finishing.push_back(sender);
                subscribers_->byRun.erase(inner);
            }
        }
    }
    for (const auto& sender : receivers)
        sender.yield(update);
    for (const auto& sender : finishing)
        sender.finish(); // its termination handler takes only the subscribers' lock
}

// MARK: - Caller operations

MediaOperationRunHandle MediaOperationScheduler::Core::submit(const ScheduledMediaOperationRun& run,
                                                              bool startsSuspended)
{
    // The items' files are described before anything changes them, and
    // without the lock: resolving their paths touches the file system.
    std::vector<std::vector<MediaResourceSnapshot>> sources;
    if (activityLog_) {
        sources.reserve(run.graph.nodes().size());
        for (const auto& node : run.graph.nodes())
            sources.push_back(sourceResources(node.operation()));
    }

    const RetiredMonitorsJoin join(*this); // a run finished here may retire monitors
    Lock lock(mutex_);
    const auto count = std::int64_t(run.graph.nodes().size());
    auto state = std::make_shared<RunState>(run, MediaActivityProgress(count, 0, 0, 0, 0, 0, 0));
    state->isSuspended = startsSuspended;
    state->sourceResourcesByNode = std::move(sources);
    runs_[run.id] = state;

    monitorConnections(lock, run);
    const bool recordsGroup = activityLog_ && run.activityGroupKind;
    if (state->status != MediaActivityStatus::running) {
        // The run ended while the connection states loaded (cancelled, or its
        // nodes were started by another dispatch and all finished) and has
        // said so. Its group is recorded as it ended; nothing more of it is
        // broadcast.
        if (recordsGroup) {
            const auto now = QDateTime::currentDateTimeUtc();
            activityLog_->upsertGroup(MediaActivityGroup{run.id, *run.activityGroupKind, run.title, now, now,
                                                         state->status, state->progress, std::nullopt});
        }
        return MediaOperationRunHandle{run.id};
    }
    recomputeBlockers(*state);
    const auto snapshot = state->snapshot();

    if (recordsGroup) {
        const MediaActivityGroup group{run.id,
                                       *run.activityGroupKind,
                                       run.title,
                                       QDateTime::currentDateTimeUtc(),
                                       std::nullopt,
                                       MediaActivityStatus::running,
                                       MediaActivityProgress(count, 0, 0, 0, 0, 0, 0),
                                       std::nullopt};
        activityLog_->upsertGroup(group);
    }
    broadcast(MediaOperationSchedulerUpdate::runSubmitted(snapshot));

    if (count > 0) {
        dispatch(lock);
    } else {
        state->status = MediaActivityStatus::success;
        if (recordsGroup)
            activityLog_->finishGroup(run.id, MediaActivityStatus::success, std::nullopt);
        broadcast(MediaOperationSchedulerUpdate::runFinished(state->snapshot()));
        // A run without nodes is over at once; nothing of it stays behind.
        const auto found = runs_.find(run.id);
        if (found != runs_.end() && found->second == state)
            runs_.erase(found);
    }
    return MediaOperationRunHandle{run.id};
}

void MediaOperationScheduler::Core::cancel(const QUuid& runID)
{
    const RetiredMonitorsJoin join(*this);
    std::vector<std::stop_source> runningStops;
    {
        Lock lock(mutex_);
        auto state = findRunning(runID);
        if (!state)
            return;
        cancelledRunIDs_.insert(runID);
        for (qsizetype index = 0; index < state->nodeCount(); ++index) {
            const auto task = runningTasks_.find(state->node(index).id());
            if (task != runningTasks_.end())
                runningStops.push_back(task->stop);
        }
        for (qsizetype index = 0; index < state->nodeCount(); ++index) {
            if (state->nodeStates[size_t(index)] != NodeState::pending)
                continue; // re-read at every node: finishing one may let other work run
            finishNode(lock, runID, index, settledResult(state->node(index), MediaOperationStatus::cancelled()));
        }
        finishRunIfComplete(lock, runID);
    }
    // Stopping runs the operations' stop handlers at once, on this thread;
    // they may ask whether the run was cancelled, so the lock is not held.
    // Their nodes cannot finish before: the run is marked cancelled already.
    for (const auto& stop : runningStops)
        stop.request_stop();
}

void MediaOperationScheduler::Core::suspend(const QUuid& runID)
{
    Lock lock(mutex_);
    auto state = findRunning(runID);
    if (!state || state->isSuspended)
        return;
    state->isSuspended = true;
    broadcast(MediaOperationSchedulerUpdate::runUpdated(state->snapshot()));
}

void MediaOperationScheduler::Core::resume(const QUuid& runID)
{
    const RetiredMonitorsJoin join(*this);
    Lock lock(mutex_);
    auto state = findRunning(runID);
    if (!state || !state->isSuspended)
        return;
    state->isSuspended = false;
    broadcast(MediaOperationSchedulerUpdate::runUpdated(state->snapshot()));
    dispatch(lock);
}

void MediaOperationScheduler::Core::retryInsufficientStorage(const QUuid& runID)
{
    const RetiredMonitorsJoin join(*this);
    Lock lock(mutex_);
    auto state = findRunning(runID);
    if (!state || state->insufficientStorageEndpointIDs.isEmpty())
        return;
    state->insufficientStorageEndpointIDs.clear();
    recomputeBlockers(*state);
    broadcast(MediaOperationSchedulerUpdate::runUpdated(state->snapshot()));
    dispatch(lock);
}

std::vector<ScheduledMediaOperationRunSnapshot> MediaOperationScheduler::Core::activeRunSnapshots()
{
    Lock lock(mutex_);
    std::vector<ScheduledMediaOperationRunSnapshot> snapshots;
    for (const auto& [id, state] : runs_) {
        if (state->status == MediaActivityStatus::running)
            snapshots.push_back(state->snapshot());
    }
    std::stable_sort(snapshots.begin(), snapshots.end(),
                     [](const auto& a, const auto& b) { return a.title < b.title; });
    return snapshots;
}

// MARK: - MediaOperationScheduler

MediaOperationScheduler::MediaOperationScheduler(MediaOperationExecute execute,
                                                 std::shared_ptr<MediaActivityLog> activityLog,
                                                 std::optional<MediaLocationSnapshot> activitySourceLocation)
    : core_(std::make_shared<Core>(std::move(execute), std::move(activityLog), std::move(activitySourceLocation)))
{
}

MediaOperationScheduler::~MediaOperationScheduler()
{
    core_->stopConnectionMonitors();
    core_->finishRunningNodes();
}

MediaOperationRunHandle MediaOperationScheduler::submit(const ScheduledMediaOperationRun& run, bool startsSuspended)
{
    return core_->submit(run, startsSuspended);
}

ScheduledMediaOperationRunResult
MediaOperationScheduler::run(const ScheduledMediaOperationRun& run,
                             const std::function<void(const MediaOperationSchedulerUpdate&)>& onUpdate,
                             std::stop_token stop)
{
    auto updates = core_->subscribe(std::nullopt);
    core_->submit(run, false);
    std::vector<MediaOperationResult> results;
    for (;;) {
        auto update = updates.next(stop);
        if (!update) {
            const auto count = std::int64_t(run.graph.nodes().size());
            return {ScheduledMediaOperationRunSnapshot{run.id,
                                                       run.title,
                                                       MediaActivityStatus::cancelled,
                                                       MediaActivityProgress(count, 0, 0, 0, 0, 0, 0),
                                                       {},
                                                       false},
                    std::move(results)};
        }
        if (onUpdate)
            onUpdate(*update);
        if (update->kind() == MediaOperationSchedulerUpdate::Kind::runFinished && update->runID() == run.id)
            return {*update->snapshot(), std::move(results)};
        if (update->kind() == MediaOperationSchedulerUpdate::Kind::operationFinished && update->runID() == run.id)
            results.push_back(*update->result());
    }
}

void MediaOperationScheduler::cancel(const QUuid& runID)
{
    core_->cancel(runID);
}
void MediaOperationScheduler::suspend(const QUuid& runID)
{
    core_->suspend(runID);
}
void MediaOperationScheduler::resume(const QUuid& runID)
{
    core_->resume(runID);
}
void MediaOperationScheduler::retryInsufficientStorage(const QUuid& runID)
{
    core_->retryInsufficientStorage(runID);
}

std::vector<ScheduledMediaOperationRunSnapshot> MediaOperationScheduler::activeRunSnapshots() const
{
    return core_->activeRunSnapshots();
}

ChannelReceiver<MediaOperationSchedulerUpdate> MediaOperationScheduler::updates()
{
    return core_->subscribe({});
}

ChannelReceiver<MediaOperationSchedulerUpdate> MediaOperationScheduler::updatesForRun(const QUuid& runID)
{
    return core_->subscribe(runID);
}

} // namespace kestrum
