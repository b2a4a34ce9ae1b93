// The scheduler: endpoint connection states and run blockers.
#include "Kestrum/operations/MediaOperationSchedulerCore.h"

#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"

#include <algorithm>

namespace kestrum {

using namespace scheduler;

namespace {

// Set on the threads of connection monitors: they must never join a
// monitor, their own least of all.
thread_local bool onMonitorThread = false;

} // namespace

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
        if (reserved == endpointConnectionTasks_.end() || reserved->second.generation != generation)
            continue; // no longer wanted
        endpointConnectionStates_.insert(id, state);
        startMonitor(endpoint, std::move(changes), id, generation);
    }
}

void MediaOperationScheduler::Core::startMonitor(const std::shared_ptr<ConnectionReportingMediaEndpoint>& endpoint,
                                                 ChannelReceiver<MediaEndpointConnectionState> changes,
                                                 const QString& id, std::uint64_t generation)
{
    auto stream = std::make_shared<ChannelReceiver<MediaEndpointConnectionState>>(std::move(changes));
    // Ends when cancelled or when the endpoint ends its stream. It holds the
    // scheduler only weakly, and strongly only while it applies a report.
    endpointConnectionTasks_[id].task =
        OwnedTask([weak = weak_from_this(), endpoint, stream, id, generation](std::stop_token stop) {
            onMonitorThread = true;
            while (auto state = stream->next(stop)) {
                const auto core = weak.lock();
                if (!core)
                    return;
                Lock lock(core->mutex_);
                core->applyConnectionState(lock, id, endpoint->kind(), *state, generation);
            }
        });
}

void MediaOperationScheduler::Core::applyConnectionState(Lock& lock, const QString& endpointID, MediaEndpointKind kind,
                                                         const MediaEndpointConnectionState& state,
                                                         std::uint64_t generation)
{
    const auto monitor = endpointConnectionTasks_.find(endpointID);
    if (monitor == endpointConnectionTasks_.end() || monitor->second.generation != generation)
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
        auto& [id, monitor] = *it;
        if (used.contains(id)) {
            ++it;
            continue;
        }
        // Joined later, without the lock; this may be the monitor's own thread.
        monitor.task.cancel();
        retiredMonitors_.push_back(std::move(monitor.task));
        endpointConnectionStates_.remove(id);
        endpointConnectionVersions_.remove(id);
        it = endpointConnectionTasks_.erase(it);
    }
}

void MediaOperationScheduler::Core::joinRetiredMonitors()
{
    if (onMonitorThread)
        return; // left for a caller's thread or stopConnectionMonitors
    std::vector<OwnedTask> retired;
    {
        std::lock_guard lock(mutex_);
        retired.swap(retiredMonitors_);
    }
    // Destroying the tasks joins them, now without the lock.
}

void MediaOperationScheduler::Core::stopConnectionMonitors()
{
    std::vector<OwnedTask> stopped;
    {
        std::lock_guard lock(mutex_);
        stopped.swap(retiredMonitors_);
        for (auto& [id, monitor] : endpointConnectionTasks_) {
            monitor.task.cancel();
            stopped.push_back(std::move(monitor.task));
        }
        endpointConnectionTasks_.clear();
    }
    // A monitor applying a report waits for the lock, finds itself stopped
    // and returns; only then is it joined here.
}

} // namespace kestrum
