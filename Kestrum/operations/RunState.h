#pragma once

// The scheduler's record of one submitted run. Private to the scheduler:
// every member is read and changed only under the scheduler's lock. Nodes
// are addressed by their index in the graph's node list.

#include "Kestrum/activity/MediaActivityProgress.h"
#include "Kestrum/activity/MediaActivityStatus.h"
#include "Kestrum/model/MediaResourceSnapshot.h"
#include "Kestrum/operations/MediaOperationRunBlocker.h"
#include "Kestrum/operations/ScheduledMediaOperationRun.h"
#include "Kestrum/operations/ScheduledMediaOperationRunSnapshot.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrum::scheduler {

// `pending` and `running` are open; the other four are final.
enum class NodeState { pending, running, success, failed, skipped, cancelled };

struct RunState {
    RunState(ScheduledMediaOperationRun run, MediaActivityProgress progress);

    const MediaOperationNode& node(qsizetype index) const { return run.graph.nodes()[size_t(index)]; }
    std::optional<qsizetype> indexOf(const QUuid& nodeID) const;
    qsizetype nodeCount() const { return qsizetype(run.graph.nodes().size()); }
    bool hasDependencies() const { return !run.graph.dependencies().empty(); }

    // The next pending node: the newest requeued one, else the next ready
    // one (graphs with dependencies) or the next in order; moves the
    // cursors past nodes that are no longer pending.
    std::optional<qsizetype> nextDispatchableNode();
    // Puts a node back on the requeue stack unless it is there already.
    void requeue(qsizetype index);
    // Removes the node from the top of the requeue stack when it is there.
    void popRequeuedNode(qsizetype index);
    // Lowers the unfinished count of each dependent of the node; appends
    // those that reach 0 to the ready list.
    void releaseDependents(qsizetype index);

    ScheduledMediaOperationRunSnapshot snapshot() const;

    ScheduledMediaOperationRun run;
    QHash<QUuid, qsizetype> indexByID;
    std::vector<qsizetype> orderedNodes;
    std::vector<std::vector<qsizetype>> prerequisitesByNode;
    std::vector<std::vector<qsizetype>> dependentsByNode;
    std::vector<std::vector<EndpointUse>> endpointUsesByNode; // derived once; endpoints never change id or kind
    std::vector<std::int64_t> unfinishedPrerequisiteCountByNode;
    std::vector<NodeState> nodeStates;
    std::vector<std::optional<QDateTime>> nodeStartedAt;
    std::vector<std::int64_t> attemptCounts;
    MediaActivityStatus status = MediaActivityStatus::running;
    MediaActivityProgress progress;
    std::vector<MediaOperationRunBlocker> blockers;
    QSet<QString> insufficientStorageEndpointIDs; // endpoint id texts
    std::vector<qsizetype> requeuedNodeIDs;
    std::vector<bool> isRequeued;
    size_t nextPendingNodeIndex = 0;
    std::vector<qsizetype> dependencyReadyNodeIDs;
    size_t nextDependencyReadyNodeIndex = 0;
    std::int64_t remainingNodeCount = 0;
    bool isSuspended = false;
    // The files of each node's item as they were when the run was submitted,
    // for its activity entry; empty when nothing is recorded.
    std::vector<std::vector<MediaResourceSnapshot>> sourceResourcesByNode;
};

} // namespace kestrum::scheduler
