#include "Kestrum/operations/RunState.h"

namespace kestrum::scheduler {

RunState::RunState(ScheduledMediaOperationRun submitted, MediaActivityProgress initialProgress)
    : run(std::move(submitted)), progress(initialProgress)
{
    const auto& nodes = run.graph.nodes();
    const auto count = nodes.size();
    indexByID.reserve(qsizetype(count));
    for (qsizetype i = 0; i < qsizetype(count); ++i)
        indexByID.insert(nodes[size_t(i)].id(), i);

    for (const auto& node : run.graph.topologicallyOrderedNodes())
        orderedNodes.push_back(indexByID.value(node.id()));

    prerequisitesByNode.resize(count);
    dependentsByNode.resize(count);
    for (const auto& dependency : run.graph.dependencies()) {
        const auto prerequisite = indexByID.value(dependency.prerequisite);
        const auto dependent = indexByID.value(dependency.dependent);
        prerequisitesByNode[size_t(dependent)].push_back(prerequisite);
        dependentsByNode[size_t(prerequisite)].push_back(dependent);
    }
    endpointUsesByNode.reserve(count);
    unfinishedPrerequisiteCountByNode.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        endpointUsesByNode.push_back(nodes[i].endpointUses());
        unfinishedPrerequisiteCountByNode.push_back(std::int64_t(prerequisitesByNode[i].size()));
    }
    nodeStates.assign(count, NodeState::pending);
    nodeStartedAt.assign(count, std::nullopt);
    attemptCounts.assign(count, 0);
    isRequeued.assign(count, false);
    for (const auto index : orderedNodes) {
        if (unfinishedPrerequisiteCountByNode[size_t(index)] == 0)
            dependencyReadyNodeIDs.push_back(index);
    }
    remainingNodeCount = std::int64_t(count);
}

std::optional<qsizetype> RunState::indexOf(const QUuid& nodeID) const
{
    const auto found = indexByID.constFind(nodeID);
    if (found == indexByID.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<qsizetype> RunState::nextDispatchableNode()
{
    while (!requeuedNodeIDs.empty()) {
        const auto index = requeuedNodeIDs.back();
        if (nodeStates[size_t(index)] == NodeState::pending)
            return index;
        requeuedNodeIDs.pop_back();
        isRequeued[size_t(index)] = false;
    }
    auto& queue = hasDependencies() ? dependencyReadyNodeIDs : orderedNodes;
    auto& cursor = hasDependencies() ? nextDependencyReadyNodeIndex : nextPendingNodeIndex;
    while (cursor < queue.size()) {
        const auto index = queue[cursor];
        if (nodeStates[size_t(index)] == NodeState::pending)
            return index;
        ++cursor;
    }
    return std::nullopt;
}

void RunState::requeue(qsizetype index)
{
    if (isRequeued[size_t(index)])
        return;
    isRequeued[size_t(index)] = true;
    requeuedNodeIDs.push_back(index);
}

void RunState::popRequeuedNode(qsizetype index)
{
    if (!requeuedNodeIDs.empty() && requeuedNodeIDs.back() == index) {
        requeuedNodeIDs.pop_back();
        isRequeued[size_t(index)] = false;
    }
}

void RunState::releaseDependents(qsizetype index)
{
    for (const auto dependent : dependentsByNode[size_t(index)]) {
        auto& count = unfinishedPrerequisiteCountByNode[size_t(dependent)];
        count = std::max<std::int64_t>(count - 1, 0);
        if (count < 1)
            dependencyReadyNodeIDs.push_back(dependent);
    }
}

ScheduledMediaOperationRunSnapshot RunState::snapshot() const
{
    return {run.id, run.title, status, progress, blockers, isSuspended};
}

} // namespace kestrum::scheduler
