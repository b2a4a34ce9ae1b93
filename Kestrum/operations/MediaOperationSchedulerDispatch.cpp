// The scheduler: choosing and starting nodes, and what a node's result does.
#include "Kestrum/operations/MediaOperationSchedulerCore.h"

#include "Kestrum/core/Error.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"

#include <algorithm>

namespace kestrum {

using namespace scheduler;

// MARK: - Dispatch

void MediaOperationScheduler::Core::dispatch(Lock& lock)
{
    if (finishing_)
        return;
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
    ++nodeTasksInFlight_;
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
    const auto result = [&] {
        // An exception must not end the worker thread (and the process) or
        // leave the node running forever: it fails the node, for good.
        const auto failure = [&](const QString& message) {
            return MediaOperationResult::settled(operation.id(), operation.subject().cullable().ref,
                                                 MediaOperationStatus::failed(message), false);
        };
        try {
            return execute_(operation, isRunCancelled, stop);
        } catch (const Error& error) {
            return failure(error.message());
        } catch (const std::exception& error) {
            return failure(QString::fromUtf8(error.what()));
        } catch (...) {
            return failure(QString());
        }
    }();
    const RetiredMonitorsJoin join(*this);
    // The node this completion starts next runs on this thread once it returns.
    const OperationWorkerPool::FollowUpScope followUp;
    Lock lock(mutex_);
    handleResult(lock, runID, nodeID, result);
    --nodeTasksInFlight_;
    nodeTaskReturned_.notify_all();
}

void MediaOperationScheduler::Core::finishRunningNodes()
{
    Lock lock(mutex_);
    finishing_ = true;
    for (const auto& [id, state] : runs_) {
        if (state->status == MediaActivityStatus::running)
            cancelledRunIDs_.insert(id);
    }
    for (auto& task : runningTasks_)
        task.stop.request_stop();
    const int ownTasks = OperationWorkerPool::isRunningWorkOf(pool_) ? 1 : 0;
    nodeTaskReturned_.wait(lock, [&] { return nodeTasksInFlight_ <= ownTasks; });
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
        constexpr std::int64_t noVersion = -1; // no report received yet
        const auto notedVersion = endpointConnectionVersions_.value(id, noVersion);
        lock.unlock();
        const std::optional<MediaEndpointConnectionState> loaded = reporting->loadConnectionState({});
        lock.lock();
        if (endpointConnectionVersions_.value(id, noVersion) == notedVersion)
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

void MediaOperationScheduler::Core::finishNode(Lock& /*held*/, const QUuid& runID, qsizetype index,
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
    auto sources = size_t(index) < state->sourceResourcesByNode.size()
                       ? std::move(state->sourceResourcesByNode[size_t(index)])
                       : sourceResources(node.operation());
    const auto entry = activityEntry(result, node.operation(), std::move(sources), groupID, state->run.activityAction,
                                     startedAt, finishedAt);
    activityLog_->recordEntry(entry);
    if (groupID)
        activityLog_->updateGroupProgress(runID, state->progress);
}

void MediaOperationScheduler::Core::finishRunIfComplete(Lock& /*held*/, const QUuid& runID)
{
    auto state = findRunning(runID);
    if (!state || state->remainingNodeCount != 0)
        return;
    state->status = finalRunStatus(*state);
    const auto snapshot = state->snapshot();
    if (activityLog_ && state->run.activityGroupKind)
        activityLog_->finishGroup(runID, snapshot.status, std::nullopt);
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

} // namespace kestrum
