#include "Kestrum/operations/MediaOperationScheduler.h"

#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/activity/MediaLocationSnapshot.h"
#include "Kestrum/model/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/model/EngineLoggers.h"
#include "Kestrum/model/MediaEndpointInterfaceQuery.h"
#include "Kestrum/operations/MediaEndpointSchedulingPolicy.h"
#include "Kestrum/operations/OperationWorkerPool.h"
#include "Kestrum/operations/RunState.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

namespace kestrum {

using scheduler::NodeState;
using scheduler::RunState;
using Lock = std::unique_lock<std::mutex>;

namespace {

constexpr int workerThreadLimit = 64;

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

bool isFinal(NodeState state)
{
    return state != NodeState::pending && state != NodeState::running;
}

NodeState nodeStateFor(const MediaOperationStatus& status)
{
    switch (status.kind()) {
    case MediaOperationStatus::Kind::failed:
        return NodeState::failed;
    case MediaOperationStatus::Kind::skipped:
        return NodeState::skipped;
    case MediaOperationStatus::Kind::success:
        return NodeState::success;
    case MediaOperationStatus::Kind::cancelled:
        break;
    }
    return NodeState::cancelled;
}

bool isDisconnected(const std::optional<MediaEndpointConnectionState>& state)
{
    return state && !state->isConnected();
}

bool isUnauthorizedPhotosLibrary(MediaEndpointKind kind, const std::optional<MediaEndpointConnectionState>& state)
{
    return kind == MediaEndpointKind::applePhotos && isDisconnected(state) &&
           state->disconnectionReason()->kind() == MediaEndpointDisconnectionReason::Kind::notAuthorized;
}

const QString unauthorizedMessage =
    QStringLiteral("The endpoint is unavailable because authorization was denied or restricted.");

MediaOperationResult settledResult(const MediaOperationNode& node, MediaOperationStatus status,
                                   bool allowsAutomaticRetry = true)
{
    return MediaOperationResult::settled(node.operation().id(), node.operation().subject().cullable().ref,
                                         std::move(status), allowsAutomaticRetry);
}

// The subscribers of one scheduler, behind a lock of their own so that a
// stream's termination (on any thread) never needs the scheduler's lock.
struct Subscribers {
    using Sender = ChannelSender<MediaOperationSchedulerUpdate>;
    std::mutex mutex;
    std::map<QUuid, Sender> all;                 // guarded by mutex
    QHash<QUuid, std::map<QUuid, Sender>> byRun; // guarded by mutex
};

// What a requeue handler did with a result.
enum class Requeue { no, yes, cancelInstead };

} // namespace

class MediaOperationScheduler::Core : public std::enable_shared_from_this<Core> {
public:
    Core(MediaOperationExecute execute, std::shared_ptr<MediaActivityLog> activityLog,
         std::optional<MediaLocationSnapshot> activitySourceLocation)
        : execute_(std::move(execute)), activityLog_(std::move(activityLog)),
          activitySourceLocation_(std::move(activitySourceLocation)), subscribers_(std::make_shared<Subscribers>()),
          pool_(workerThreadLimit)
    {
    }
    ~Core() { stopMonitors(); }

    MediaOperationRunHandle submit(const ScheduledMediaOperationRun& run, bool startsSuspended);
    void cancel(const QUuid& runID);
    void suspend(const QUuid& runID);
    void resume(const QUuid& runID);
    void retryInsufficientStorage(const QUuid& runID);
    std::vector<ScheduledMediaOperationRunSnapshot> activeRunSnapshots();
    ChannelReceiver<MediaOperationSchedulerUpdate> subscribe(std::optional<QUuid> runID);

private:
    struct ConnectionMonitor {
        std::uint64_t generation = 0;
        std::stop_source stop;
        bool started = false;
    };
    struct RunningTask {
        std::stop_source stop;
    };

    std::shared_ptr<RunState> findRun(const QUuid& runID) const
    {
        const auto found = runs_.find(runID);
        return found == runs_.end() ? nullptr : found->second;
    }
    std::shared_ptr<RunState> findRunning(const QUuid& runID) const
    {
        auto state = findRun(runID);
        return state && state->status == MediaActivityStatus::running ? state : nullptr;
    }

    void broadcast(const MediaOperationSchedulerUpdate& update);

    // Dispatch and start.
    void dispatch(Lock& lock);
    void startNode(Lock& lock, const QUuid& runID, qsizetype index);
    void runNodeTask(const QUuid& runID, const QUuid& nodeID, const MediaOperation& operation, std::stop_token stop);
    void handleResult(Lock& lock, const QUuid& runID, const QUuid& nodeID, const MediaOperationResult& result);

    // Completion.
    Requeue handleInsufficientStorage(const QUuid& runID, qsizetype index, const MediaOperationResult& result);
    Requeue requeueIfEndpointDisconnected(Lock& lock, const QUuid& runID, qsizetype index,
                                          const MediaOperationResult& result);
    Requeue retryIfAllowed(const QUuid& runID, qsizetype index, const MediaOperationResult& result);
    void requeueNode(RunState& state, qsizetype index, bool countsAttempt);
    void finishNode(Lock& lock, const QUuid& runID, qsizetype index, const MediaOperationResult& result);
    void finishRunIfComplete(Lock& lock, const QUuid& runID);
    static MediaActivityStatus finalRunStatus(const RunState& state);

    // Admission.
    bool canStart(const RunState& state, qsizetype index) const;
    void acquireUsage(const RunState& state, qsizetype index);
    void releaseUsage(const RunState& state, qsizetype index);
    void releaseNode(const RunState& state, qsizetype index);

    // Connections and blockers.
    void monitorConnections(Lock& lock, const ScheduledMediaOperationRun& run);
    void startMonitor(const std::shared_ptr<ConnectionReportingMediaEndpoint>& endpoint,
                      ChannelReceiver<MediaEndpointConnectionState> changes, const QString& id,
                      std::uint64_t generation);
    void applyConnectionState(Lock& lock, const QString& endpointID, MediaEndpointKind kind,
                              const MediaEndpointConnectionState& state, std::uint64_t generation);
    void failNodesOfUnauthorizedEndpoint(Lock& lock, const QString& endpointID);
    void refreshBlockersIfNeeded(RunState& state) const;
    void recomputeBlockers(RunState& state) const;
    void recomputeBlockersOfRunningRuns();
    void stopUnusedConnectionMonitors();
    void stopMonitors();

    // Activity and log.
    void logOperationFinished(const QUuid& runID, const MediaOperationNode& node,
                              const MediaOperationResult& result) const;
    MediaActivityEntry activityEntry(const MediaOperationResult& result, const MediaOperation& operation,
                                     const std::optional<QUuid>& groupID,
                                     const std::optional<MediaActivityAction>& action, const QDateTime& startedAt,
                                     const QDateTime& finishedAt) const;

    const MediaOperationExecute execute_;
    const std::shared_ptr<MediaActivityLog> activityLog_;
    const std::optional<MediaLocationSnapshot> activitySourceLocation_;
    const std::shared_ptr<Subscribers> subscribers_;

    std::mutex mutex_;
    // Everything below is guarded by mutex_.
    std::map<QUuid, std::shared_ptr<RunState>> runs_;
    QHash<QUuid, RunningTask> runningTasks_;
    QHash<QString, std::int64_t> endpointUsage_;
    QHash<QString, std::int64_t> endpointDestructiveUsage_;
    QHash<QString, std::int64_t> concurrencyClaimUsage_;
    QHash<QUuid, std::vector<MediaOperationResourceClaim>> activeResourceClaimsByNode_;
    QHash<QUuid, MediaOperationCullableMutationClaim> activeCullableMutationClaimsByNode_;
    QHash<QString, MediaEndpointConnectionState> endpointConnectionStates_;
    QHash<QString, std::int64_t> endpointConnectionVersions_;
    QHash<QString, ConnectionMonitor> endpointConnectionTasks_;
    QSet<QUuid> cancelledRunIDs_;
    std::uint64_t nextMonitorGeneration_ = 1;

    OperationWorkerPool pool_; // last: joined before the tables go
};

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
    Lock lock(mutex_);
    const auto count = std::int64_t(run.graph.nodes().size());
    auto state = std::make_shared<RunState>(run, MediaActivityProgress(count, 0, 0, 0, 0, 0, 0));
    state->isSuspended = startsSuspended;
    runs_[run.id] = state;

    monitorConnections(lock, run);
    recomputeBlockers(*state);
    const auto snapshot = state->snapshot();

    const bool recordsGroup = activityLog_ && run.activityGroupKind;
    if (recordsGroup) {
        const MediaActivityGroup group{run.id,
                                       *run.activityGroupKind,
                                       run.title,
                                       QDateTime::currentDateTimeUtc(),
                                       std::nullopt,
                                       MediaActivityStatus::running,
                                       MediaActivityProgress(count, 0, 0, 0, 0, 0, 0),
                                       std::nullopt};
        lock.unlock();
        activityLog_->upsertGroup(group);
        lock.lock();
    }
    broadcast(MediaOperationSchedulerUpdate::runSubmitted(snapshot));

    if (count > 0) {
        dispatch(lock);
    } else {
        state->status = MediaActivityStatus::success;
        if (recordsGroup) {
            lock.unlock();
            activityLog_->finishGroup(run.id, MediaActivityStatus::success, std::nullopt);
            lock.lock();
        }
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
    Lock lock(mutex_);
    auto state = findRunning(runID);
    if (!state)
        return;
    cancelledRunIDs_.insert(runID);
    for (qsizetype index = 0; index < state->nodeCount(); ++index) {
        const auto task = runningTasks_.find(state->node(index).id());
        if (task != runningTasks_.end())
            task->stop.request_stop();
    }
    for (qsizetype index = 0; index < state->nodeCount(); ++index) {
        if (state->nodeStates[size_t(index)] != NodeState::pending)
            continue; // re-read at every node: finishing one may let other work run
        finishNode(lock, runID, index, settledResult(state->node(index), MediaOperationStatus::cancelled()));
    }
    finishRunIfComplete(lock, runID);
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

// MARK: - Dispatch

void MediaOperationScheduler::Core::dispatch(Lock& lock)
{
    for (bool startedAny = true; startedAny;) {
        startedAny = false;
        std::vector<std::pair<QString, QUuid>> order;
        order.reserve(runs_.size());
        for (const auto& [id, state] : runs_)
            order.emplace_back(uuidText(id), id);
        std::sort(order.begin(), order.end());
        for (const auto& [text, runID] : order) {
            auto state = findRunning(runID);
            if (!state || state->isSuspended || cancelledRunIDs_.contains(runID))
                continue;
            refreshBlockersIfNeeded(*state);
            const auto index = state->nextDispatchableNode();
            if (!index || !canStart(*state, *index))
                continue;
            startNode(lock, runID, *index);
            startedAny = true;
        }
    }
}

void MediaOperationScheduler::Core::startNode(Lock& lock, const QUuid& runID, qsizetype index)
{
    auto state = findRun(runID);
    if (!state)
        return;
    auto& startedAt = state->nodeStartedAt[size_t(index)];
    if (!startedAt)
        startedAt = QDateTime::currentDateTimeUtc();

    bool anyFailed = false, anyCancelled = false, anySkipped = false;
    for (const auto prerequisite : state->prerequisitesByNode[size_t(index)]) {
        const auto prerequisiteState = state->nodeStates[size_t(prerequisite)];
        anyFailed |= prerequisiteState == NodeState::failed;
        anyCancelled |= prerequisiteState == NodeState::cancelled;
        anySkipped |= prerequisiteState == NodeState::skipped;
    }
    const auto& node = state->node(index);
    if (anyFailed || anyCancelled || anySkipped) {
        auto status = anyFailed      ? MediaOperationStatus::failed(QStringLiteral("Prerequisite failed"))
                      : anyCancelled ? MediaOperationStatus::cancelled()
                                     : MediaOperationStatus::skipped(QStringLiteral("Prerequisite skipped"));
        finishNode(lock, runID, index, settledResult(node, std::move(status)));
        finishRunIfComplete(lock, runID);
        return; // the calling dispatch takes another pass
    }

    state->nodeStates[size_t(index)] = NodeState::running;
    if (!state->requeuedNodeIDs.empty() && state->requeuedNodeIDs.back() == index) {
        state->popRequeuedNode(index);
    } else if (state->hasDependencies()) {
        if (state->nextDependencyReadyNodeIndex < state->dependencyReadyNodeIDs.size() &&
            state->dependencyReadyNodeIDs[state->nextDependencyReadyNodeIndex] == index)
            ++state->nextDependencyReadyNodeIndex;
    } else if (state->nextPendingNodeIndex < state->orderedNodes.size() &&
               state->orderedNodes[state->nextPendingNodeIndex] == index) {
        ++state->nextPendingNodeIndex;
    }
    ++state->attemptCounts[size_t(index)];
    acquireUsage(*state, index);
    activeResourceClaimsByNode_[node.id()] = node.resourceClaims();
    if (node.cullableMutationClaim())
        activeCullableMutationClaimsByNode_[node.id()] = *node.cullableMutationClaim();
    broadcast(MediaOperationSchedulerUpdate::operationStarted(runID, node.operation().id()));

    RunningTask task;
    const auto stop = task.stop.get_token();
    runningTasks_[node.id()] = std::move(task);
    pool_.post([self = shared_from_this(), runID, nodeID = node.id(), operation = node.operation(), stop] {
        self->runNodeTask(runID, nodeID, operation, stop);
    });
}

void MediaOperationScheduler::Core::runNodeTask(const QUuid& runID, const QUuid& nodeID,
                                                const MediaOperation& operation, std::stop_token stop)
{
    const std::weak_ptr<Core> weak = weak_from_this();
    const std::function<bool()> isRunCancelled = [weak, runID] {
        const auto core = weak.lock();
        if (!core)
            return true;
        std::lock_guard lock(core->mutex_);
        return core->cancelledRunIDs_.contains(runID);
    };
    auto result = execute_(operation, isRunCancelled, stop);
    Lock lock(mutex_);
    handleResult(lock, runID, nodeID, result);
}

void MediaOperationScheduler::Core::handleResult(Lock& lock, const QUuid& runID, const QUuid& nodeID,
                                                 const MediaOperationResult& result)
{
    auto state = findRun(runID);
    const auto index = state ? state->indexOf(nodeID) : std::nullopt;
    if (!index) {
        dispatch(lock);
        return;
    }
    auto requeue = handleInsufficientStorage(runID, *index, result);
    if (requeue == Requeue::no)
        requeue = requeueIfEndpointDisconnected(lock, runID, *index, result);
    if (requeue == Requeue::no)
        requeue = retryIfAllowed(runID, *index, result);

    if (requeue == Requeue::no) {
        finishNode(lock, runID, *index, result);
        finishRunIfComplete(lock, runID);
    } else if (requeue == Requeue::cancelInstead) {
        // The run is being cancelled: the node finishes instead of waiting,
        // so that the run ends.
        finishNode(lock, runID, *index, settledResult(state->node(*index), MediaOperationStatus::cancelled()));
        finishRunIfComplete(lock, runID);
    }
    dispatch(lock);
}

// MARK: - Completion

void MediaOperationScheduler::Core::requeueNode(RunState& state, qsizetype index, bool countsAttempt)
{
    releaseNode(state, index);
    state.nodeStates[size_t(index)] = NodeState::pending;
    state.requeue(index);
    if (!countsAttempt) {
        auto& attempts = state.attemptCounts[size_t(index)];
        attempts = std::max<std::int64_t>(attempts - 1, 0);
    }
}

Requeue MediaOperationScheduler::Core::handleInsufficientStorage(const QUuid& runID, qsizetype index,
                                                                 const MediaOperationResult& result)
{
    const auto& interruption = result.interruption();
    auto state = findRun(runID);
    if (!interruption || !state || state->run.activityGroupKind != MediaActivityGroupKind::ingest ||
        state->nodeStates[size_t(index)] != NodeState::running)
        return Requeue::no;
    if (cancelledRunIDs_.contains(runID))
        return Requeue::cancelInstead;
    requeueNode(*state, index, false);
    state->insufficientStorageEndpointIDs.insert(interruption->destinationEndpointID.rawValue);
    recomputeBlockers(*state);
    broadcast(MediaOperationSchedulerUpdate::runUpdated(state->snapshot()));
    return Requeue::yes;
}

Requeue MediaOperationScheduler::Core::requeueIfEndpointDisconnected(Lock& lock, const QUuid& runID, qsizetype index,
                                                                     const MediaOperationResult& result)
{
    const auto kind = result.status().kind();
    auto state = findRun(runID);
    if ((kind != MediaOperationStatus::Kind::failed && kind != MediaOperationStatus::Kind::skipped) || !state ||
        state->nodeStates[size_t(index)] != NodeState::running)
        return Requeue::no;

    bool anyDisconnected = false;
    QSet<QString> visited;
    for (const auto& endpoint : state->node(index).involvedEndpoints()) {
        const auto reporting = adoptedInterface<ConnectionReportingMediaEndpoint>(endpoint);
        if (!reporting)
            continue;
        const auto id = endpoint->id().rawValue;
        if (visited.contains(id))
            continue;
        visited.insert(id);

        const auto notedState =
            endpointConnectionStates_.contains(id) ? std::optional(endpointConnectionStates_.value(id)) : std::nullopt;
        const auto notedVersion = endpointConnectionVersions_.contains(id)
                                      ? std::optional(endpointConnectionVersions_.value(id))
                                      : std::nullopt;
        lock.unlock();
        const std::optional<MediaEndpointConnectionState> loaded = reporting->loadConnectionState({});
        lock.lock();
        const auto version = endpointConnectionVersions_.contains(id)
                                 ? std::optional(endpointConnectionVersions_.value(id))
                                 : std::nullopt;
        if (version == notedVersion)
            endpointConnectionStates_.insert(id, *loaded);
        const auto current =
            endpointConnectionStates_.contains(id) ? std::optional(endpointConnectionStates_.value(id)) : loaded;
        if (isUnauthorizedPhotosLibrary(endpoint->kind(), current))
            continue;
        anyDisconnected |= isDisconnected(notedState) || isDisconnected(loaded) || isDisconnected(current);
    }
    if (!anyDisconnected)
        return Requeue::no;
    if (cancelledRunIDs_.contains(runID))
        return Requeue::cancelInstead;
    requeueNode(*state, index, false);
    recomputeBlockersOfRunningRuns();
    return Requeue::yes;
}

Requeue MediaOperationScheduler::Core::retryIfAllowed(const QUuid& runID, qsizetype index,
                                                      const MediaOperationResult& result)
{
    auto state = findRun(runID);
    if (result.status().kind() != MediaOperationStatus::Kind::failed || !result.allowsAutomaticRetry() || !state ||
        state->nodeStates[size_t(index)] != NodeState::running)
        return Requeue::no;
    if (state->node(index).maximumRetryCount() < state->attemptCounts[size_t(index)])
        return Requeue::no;
    if (cancelledRunIDs_.contains(runID))
        return Requeue::cancelInstead;
    requeueNode(*state, index, true);
    return Requeue::yes;
}

void MediaOperationScheduler::Core::finishNode(Lock& lock, const QUuid& runID, qsizetype index,
                                               const MediaOperationResult& result)
{
    auto state = findRun(runID);
    if (!state)
        return;
    const auto previous = state->nodeStates[size_t(index)];
    if (isFinal(previous))
        return;
    if (previous == NodeState::running)
        releaseNode(*state, index);

    const auto startedAt = state->nodeStartedAt[size_t(index)].value_or(QDateTime::currentDateTimeUtc());
    const auto finishedAt = std::max(QDateTime::currentDateTimeUtc(), startedAt);
    state->nodeStates[size_t(index)] = nodeStateFor(result.status());
    --state->remainingNodeCount;
    state->releaseDependents(index);
    refreshBlockersIfNeeded(*state);
    state->progress = state->progress.recording(result.activityStatus());

    const auto& node = state->node(index);
    logOperationFinished(runID, node, result);
    broadcast(MediaOperationSchedulerUpdate::operationFinished(runID, result));
    broadcast(MediaOperationSchedulerUpdate::runUpdated(state->snapshot()));

    if (!activityLog_)
        return;
    const auto groupID = state->run.activityGroupKind ? std::optional(runID) : std::nullopt;
    const auto entry =
        activityEntry(result, node.operation(), groupID, state->run.activityAction, startedAt, finishedAt);
    lock.unlock();
    activityLog_->recordEntry(entry);
    lock.lock();
    if (groupID)
        activityLog_->updateGroupProgress(runID, state->progress);
}

void MediaOperationScheduler::Core::finishRunIfComplete(Lock& lock, const QUuid& runID)
{
    auto state = findRunning(runID);
    if (!state || state->remainingNodeCount != 0)
        return;
    state->status = finalRunStatus(*state);
    const auto snapshot = state->snapshot();
    if (activityLog_ && state->run.activityGroupKind) {
        lock.unlock();
        activityLog_->finishGroup(runID, snapshot.status, std::nullopt);
        lock.lock();
    }
    broadcast(MediaOperationSchedulerUpdate::runFinished(snapshot));
    const auto found = runs_.find(runID);
    if (found != runs_.end() && found->second == state)
        runs_.erase(found);
    cancelledRunIDs_.remove(runID);
    stopUnusedConnectionMonitors();
}

MediaActivityStatus MediaOperationScheduler::Core::finalRunStatus(const RunState& state)
{
    const auto& states = state.nodeStates;
    const auto all = [&](NodeState s) {
        return std::all_of(states.begin(), states.end(), [s](auto x) { return x == s; });
    };
    const auto any = [&](NodeState s) {
        return std::any_of(states.begin(), states.end(), [s](auto x) { return x == s; });
    };
    if (states.empty())
        return MediaActivityStatus::success;
    if (all(NodeState::success))
        return state.progress.issueCount < 1 ? MediaActivityStatus::success : MediaActivityStatus::partialSuccess;
    if (all(NodeState::cancelled))
        return MediaActivityStatus::cancelled;
    if (all(NodeState::skipped))
        return MediaActivityStatus::skipped;
    if (any(NodeState::success))
        return MediaActivityStatus::partialSuccess;
    if (any(NodeState::cancelled))
        return MediaActivityStatus::cancelled;
    return MediaActivityStatus::failed;
}

// MARK: - Admission

bool MediaOperationScheduler::Core::canStart(const RunState& state, qsizetype index) const
{
    const auto& node = state.node(index);
    const auto& uses = state.endpointUsesByNode[size_t(index)];
    for (const auto& use : uses) {
        const auto recorded = endpointConnectionStates_.constFind(use.id.rawValue);
        if (recorded != endpointConnectionStates_.constEnd() && !recorded->isConnected())
            return false;
    }
    for (const auto& use : uses) {
        if (state.insufficientStorageEndpointIDs.contains(use.id.rawValue))
            return false;
    }
    if (const auto& claim = node.cullableMutationClaim()) {
        for (const auto& active : activeCullableMutationClaimsByNode_) {
            if (active.cullable == claim->cullable)
                return false;
        }
    }
    for (const auto& claim : node.resourceClaims()) {
        for (const auto& active : activeResourceClaimsByNode_) {
            for (const auto& other : active) {
                if (claim.conflicts(other))
                    return false;
            }
        }
    }
    for (const auto& use : uses) {
        const auto policy = MediaEndpointSchedulingPolicy::defaultPolicy(use.kind);
        if (endpointUsage_.value(use.id.rawValue, 0) >= policy.maxConcurrentOperations)
            return false;
        if (use.isDestructive &&
            endpointDestructiveUsage_.value(use.id.rawValue, 0) >= policy.maxConcurrentDestructiveOperations)
            return false;
    }
    for (const auto& claim : node.concurrencyClaims()) {
        if (concurrencyClaimUsage_.value(claim.key, 0) >= claim.maximumConcurrentOperations)
            return false;
    }
    return true;
}

void MediaOperationScheduler::Core::acquireUsage(const RunState& state, qsizetype index)
{
    for (const auto& use : state.endpointUsesByNode[size_t(index)]) {
        ++endpointUsage_[use.id.rawValue];
        if (use.isDestructive)
            ++endpointDestructiveUsage_[use.id.rawValue];
    }
    for (const auto& claim : state.node(index).concurrencyClaims())
        ++concurrencyClaimUsage_[claim.key];
}

void MediaOperationScheduler::Core::releaseUsage(const RunState& state, qsizetype index)
{
    const auto lower = [](QHash<QString, std::int64_t>& table, const QString& key) {
        table[key] = std::max<std::int64_t>(table.value(key, 0) - 1, 0);
    };
    for (const auto& use : state.endpointUsesByNode[size_t(index)]) {
        lower(endpointUsage_, use.id.rawValue);
        if (use.isDestructive)
            lower(endpointDestructiveUsage_, use.id.rawValue);
    }
    for (const auto& claim : state.node(index).concurrencyClaims())
        lower(concurrencyClaimUsage_, claim.key);
}

void MediaOperationScheduler::Core::releaseNode(const RunState& state, qsizetype index)
{
    releaseUsage(state, index);
    const auto& id = state.node(index).id();
    activeResourceClaimsByNode_.remove(id);
    activeCullableMutationClaimsByNode_.remove(id);
    runningTasks_.remove(id); // dropped, not cancelled: it is the task handing its result over
}

// MARK: - Connections and blockers

void MediaOperationScheduler::Core::monitorConnections(Lock& lock, const ScheduledMediaOperationRun& run)
{
    for (const auto& endpoint : run.connectionReportingEndpoints()) {
        const auto id = endpoint->id().rawValue;
        if (endpointConnectionTasks_.contains(id))
            continue;
        // Reserved before the load, so that an overlapping submission does
        // not start a second monitor for the same endpoint.
        const auto generation = nextMonitorGeneration_++;
        endpointConnectionTasks_[id].generation = generation;
        lock.unlock();
        // Following the changes before loading the state loses no change in between.
        auto changes = endpoint->connectionChanges();
        const auto state = endpoint->loadConnectionState({});
        lock.lock();
        const auto reserved = endpointConnectionTasks_.find(id);
        if (reserved == endpointConnectionTasks_.end() || reserved->generation != generation)
            continue; // no longer wanted
        endpointConnectionStates_.insert(id, state);
        startMonitor(endpoint, std::move(changes), id, generation);
    }
}

void MediaOperationScheduler::Core::startMonitor(const std::shared_ptr<ConnectionReportingMediaEndpoint>& endpoint,
                                                 ChannelReceiver<MediaEndpointConnectionState> changes,
                                                 const QString& id, std::uint64_t generation)
{
    auto& monitor = endpointConnectionTasks_[id];
    monitor.started = true;
    std::thread([weak = weak_from_this(), endpoint, changes = std::move(changes), id, generation,
                 stop = monitor.stop.get_token()]() mutable {
        while (auto state = changes.next(stop)) {
            const auto core = weak.lock();
            if (!core)
                return;
            Lock lock(core->mutex_);
            core->applyConnectionState(lock, id, endpoint->kind(), *state, generation);
        }
    }).detach(); // ends when stopped or when the endpoint ends its stream; holds the scheduler only weakly
}

void MediaOperationScheduler::Core::applyConnectionState(Lock& lock, const QString& endpointID, MediaEndpointKind kind,
                                                         const MediaEndpointConnectionState& state,
                                                         std::uint64_t generation)
{
    const auto monitor = endpointConnectionTasks_.constFind(endpointID);
    if (monitor == endpointConnectionTasks_.constEnd() || monitor->generation != generation)
        return; // a monitor that was stopped meanwhile
    endpointConnectionStates_.insert(endpointID, state);
    ++endpointConnectionVersions_[endpointID];
    recomputeBlockersOfRunningRuns();
    if (isUnauthorizedPhotosLibrary(kind, state))
        failNodesOfUnauthorizedEndpoint(lock, endpointID);
    dispatch(lock);
}

void MediaOperationScheduler::Core::failNodesOfUnauthorizedEndpoint(Lock& lock, const QString& endpointID)
{
    std::vector<std::pair<QUuid, std::vector<qsizetype>>> affected;
    for (const auto& [runID, state] : runs_) {
        if (state->status != MediaActivityStatus::running)
            continue;
        std::vector<qsizetype> nodes;
        for (const auto index : state->orderedNodes) {
            if (state->nodeStates[size_t(index)] != NodeState::pending)
                continue;
            const auto& uses = state->endpointUsesByNode[size_t(index)];
            if (std::any_of(uses.begin(), uses.end(), [&](const auto& use) { return use.id.rawValue == endpointID; }))
                nodes.push_back(index);
        }
        if (!nodes.empty())
            affected.emplace_back(runID, std::move(nodes));
    }
    for (const auto& [runID, nodes] : affected) {
        for (const auto index : nodes) {
            auto state = findRun(runID);
            if (!state || state->nodeStates[size_t(index)] != NodeState::pending)
                continue;
            finishNode(lock, runID, index,
                       settledResult(state->node(index), MediaOperationStatus::failed(unauthorizedMessage), false));
        }
        finishRunIfComplete(lock, runID);
    }
}

void MediaOperationScheduler::Core::refreshBlockersIfNeeded(RunState& state) const
{
    const bool anyDisconnected = std::any_of(endpointConnectionStates_.cbegin(), endpointConnectionStates_.cend(),
                                             [](const auto& s) { return !s.isConnected(); });
    if (!anyDisconnected && state.blockers.empty() && state.insufficientStorageEndpointIDs.isEmpty())
        return;
    recomputeBlockers(state);
}

void MediaOperationScheduler::Core::recomputeBlockers(RunState& state) const
{
    std::vector<MediaOperationRunBlocker> blockers;
    QSet<MediaOperationRunBlocker> listed;
    auto storage = state.insufficientStorageEndpointIDs.values();
    std::sort(storage.begin(), storage.end());
    for (const auto& id : storage) {
        MediaOperationRunBlocker blocker{MediaEndpointID{id}, MediaOperationRunBlockerReason::insufficientStorage()};
        listed.insert(blocker);
        blockers.push_back(std::move(blocker));
    }
    const bool anyDisconnected = std::any_of(endpointConnectionStates_.cbegin(), endpointConnectionStates_.cend(),
                                             [](const auto& s) { return !s.isConnected(); });
    if (anyDisconnected) {
        for (const auto index : state.orderedNodes) {
            const auto nodeState = state.nodeStates[size_t(index)];
            if (nodeState != NodeState::pending && nodeState != NodeState::running)
                continue;
            for (const auto& use : state.endpointUsesByNode[size_t(index)]) {
                const auto recorded = endpointConnectionStates_.constFind(use.id.rawValue);
                if (recorded == endpointConnectionStates_.constEnd() || recorded->isConnected())
                    continue;
                MediaOperationRunBlocker blocker{
                    use.id, MediaOperationRunBlockerReason::endpointDisconnected(*recorded->disconnectionReason())};
                if (listed.contains(blocker))
                    continue;
                listed.insert(blocker);
                blockers.push_back(std::move(blocker));
            }
        }
    }
    std::stable_sort(blockers.begin(), blockers.end(),
                     [](const auto& a, const auto& b) { return a.endpointID.rawValue < b.endpointID.rawValue; });
    state.blockers = std::move(blockers);
}

void MediaOperationScheduler::Core::recomputeBlockersOfRunningRuns()
{
    for (const auto& [runID, state] : runs_) {
        if (state->status != MediaActivityStatus::running)
            continue;
        const auto before = state->blockers;
        recomputeBlockers(*state);
        if (state->blockers != before)
            broadcast(MediaOperationSchedulerUpdate::runUpdated(state->snapshot()));
    }
}

void MediaOperationScheduler::Core::stopUnusedConnectionMonitors()
{
    QSet<QString> used;
    for (const auto& [runID, state] : runs_) {
        for (const auto& uses : state->endpointUsesByNode) {
            for (const auto& use : uses)
                used.insert(use.id.rawValue);
        }
    }
    for (auto it = endpointConnectionTasks_.begin(); it != endpointConnectionTasks_.end();) {
        if (used.contains(it.key())) {
            ++it;
            continue;
        }
        it->stop.request_stop();
        endpointConnectionStates_.remove(it.key());
        endpointConnectionVersions_.remove(it.key());
        it = endpointConnectionTasks_.erase(it);
    }
}

void MediaOperationScheduler::Core::stopMonitors()
{
    for (auto& monitor : endpointConnectionTasks_)
        monitor.stop.request_stop();
}

// MARK: - Activity and log

void MediaOperationScheduler::Core::logOperationFinished(const QUuid& runID, const MediaOperationNode& node,
                                                         const MediaOperationResult& result) const
{
    qint64 created = 0, endpointOutputs = 0, changeSignals = 0;
    for (const auto& output : result.outputs()) {
        if (const auto* items = std::get_if<MediaOperationOutput::CreatedCullables>(&output.value))
            created += qint64(items->cullables.size());
        else if (const auto* outputs = std::get_if<MediaOperationOutput::EndpointOutputs>(&output.value))
            endpointOutputs += qint64(outputs->outputs.size());
        else if (const auto* signalList = std::get_if<MediaOperationOutput::EndpointChangeSignals>(&output.value))
            changeSignals += qint64(signalList->changeSignals.size());
    }
    qint64 succeeded = 0, failed = 0, warnings = 0, outputs = 0;
    for (const auto& report : result.endpointResults()) {
        succeeded += qint64(report.succeeded.size());
        failed += qint64(report.failed.size());
        warnings += qint64(report.warnings.size());
        outputs += qint64(report.outputs.size());
    }
    const auto& source = node.operation().subject().sourceEndpoint();
    const QString line =
        QStringLiteral("Operation ") + uuidText(result.operationID()) + QStringLiteral(" finished run=") +
        uuidText(runID) + QStringLiteral(" node=") + uuidText(node.id()) + QStringLiteral(" status=") +
        result.status().description() + QStringLiteral(" subject=") + log::privateValue(result.subject().rawValue) +
        QStringLiteral(" sourceEndpoint=") + (source ? source->id().rawValue : QString()) +
        QStringLiteral(" sourceKind=") + (source ? toString(source->kind()) : QString()) + QStringLiteral(" steps=") +
        node.operation().stepSummary() + QStringLiteral(" outputs=createdCullables:") + QString::number(created) +
        QStringLiteral(",endpointOutputs:") + QString::number(endpointOutputs) +
        QStringLiteral(",endpointChangeSignals:") + QString::number(changeSignals) +
        QStringLiteral(" endpointResults=succeeded:") + QString::number(succeeded) + QStringLiteral(",failed:") +
        QString::number(failed) + QStringLiteral(",warnings:") + QString::number(warnings) +
        QStringLiteral(",outputs:") + QString::number(outputs);
    if (result.status().kind() == MediaOperationStatus::Kind::failed)
        qCCritical(lcMediaOperations).noquote() << line;
    else
        qCInfo(lcMediaOperations).noquote() << line;
}

MediaActivityEntry MediaOperationScheduler::Core::activityEntry(
    const MediaOperationResult& result, const MediaOperation& operation, const std::optional<QUuid>& groupID,
    const std::optional<MediaActivityAction>& action, const QDateTime& startedAt, const QDateTime& finishedAt) const
{
    std::vector<MediaActivityOutput> outputs;
    const auto add = [&outputs](MediaActivityOutput output) {
        if (std::find(outputs.begin(), outputs.end(), output) == outputs.end())
            outputs.push_back(std::move(output));
    };
    for (const auto& output : result.outputs()) {
        if (const auto* endpointOutputs = std::get_if<MediaOperationOutput::EndpointOutputs>(&output.value)) {
            for (const auto& o : endpointOutputs->outputs)
                add({o});
        }
    }
    for (const auto& warning : result.warnings())
        add({warning});
    for (const auto& report : result.endpointResults()) {
        for (const auto& failure : report.failed)
            add({failure});
        for (const auto& o : report.outputs)
            add({o});
    }

    const auto& cullable = operation.subject().cullable();
    std::vector<MediaResourceSnapshot> sources;
    for (const auto& asset : cullable.assets)
        sources.push_back(MediaResourceSnapshot::fromAsset(asset, cullable.baseName));

    const auto& endpoint = operation.subject().sourceEndpoint();
    std::optional<MediaLocationSnapshot> location;
    for (const auto& source : sources) {
        if (source.location) {
            location = source.location;
            break;
        }
    }
    if (!location && endpoint) {
        if (activitySourceLocation_ && activitySourceLocation_->endpointID == endpoint->id())
            location = activitySourceLocation_;
        else
            location = MediaLocationSnapshot{endpoint->id(), endpoint->kind(), std::nullopt, std::nullopt};
    }

    const auto& status = result.status();
    std::optional<QString> message;
    if (status.kind() == MediaOperationStatus::Kind::failed || status.kind() == MediaOperationStatus::Kind::skipped)
        message = status.message();

    return MediaActivityEntry{QUuid::createUuid(),
                              cullable.ref,
                              MediaResourceSnapshot{MediaResourceRef{cullable.ref}, cullable.baseName, location},
                              std::move(sources),
                              groupID,
                              action ? *action : operation.defaultActivityAction(),
                              result.activityStatus(),
                              startedAt,
                              finishedAt,
                              message,
                              std::move(outputs)};
}

// MARK: - MediaOperationScheduler

MediaOperationScheduler::MediaOperationScheduler(MediaOperationExecute execute,
                                                 std::shared_ptr<MediaActivityLog> activityLog,
                                                 std::optional<MediaLocationSnapshot> activitySourceLocation)
    : core_(std::make_shared<Core>(std::move(execute), std::move(activityLog), std::move(activitySourceLocation)))
{
}

MediaOperationScheduler::~MediaOperationScheduler() = default;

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
