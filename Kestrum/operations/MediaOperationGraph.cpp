#include "Kestrum/operations/MediaOperationGraph.h"

#include "Kestrum/operations/MediaOperationGraphValidationError.h"

#include <QSet>

#include <deque>

namespace kestrum {

namespace {

// Kahn's pass: the node indexes in the order they become ready.
std::vector<qsizetype> kahnOrder(const std::vector<MediaOperationNode>& nodes,
                                 const std::vector<MediaOperationDependency>& dependencies)
{
    QHash<QUuid, qsizetype> indexByID;
    indexByID.reserve(qsizetype(nodes.size()));
    for (qsizetype i = 0; i < qsizetype(nodes.size()); ++i)
        indexByID.insert(nodes[size_t(i)].id(), i);

    std::vector<qsizetype> inDegree(nodes.size(), 0);
    std::vector<std::vector<qsizetype>> outgoing(nodes.size());
    for (const auto& dependency : dependencies) {
        const auto from = indexByID.value(dependency.prerequisite);
        const auto to = indexByID.value(dependency.dependent);
        outgoing[size_t(from)].push_back(to);
        ++inDegree[size_t(to)];
    }

    std::deque<qsizetype> queue;
    for (qsizetype i = 0; i < qsizetype(nodes.size()); ++i) {
        if (inDegree[size_t(i)] == 0)
            queue.push_back(i);
    }
    std::vector<qsizetype> order;
    order.reserve(nodes.size());
    while (!queue.empty()) {
        const auto index = queue.front();
        queue.pop_front();
        order.push_back(index);
        for (const auto dependent : outgoing[size_t(index)]) {
            if (--inDegree[size_t(dependent)] == 0)
                queue.push_back(dependent);
        }
    }
    return order;
}

} // namespace

MediaOperationGraph::MediaOperationGraph(std::vector<MediaOperationNode> nodes,
                                         std::vector<MediaOperationDependency> dependencies)
{
    validate(nodes, dependencies);
    nodes_ = std::move(nodes);
    dependencies_ = std::move(dependencies);
}

void MediaOperationGraph::validate(const std::vector<MediaOperationNode>& nodes,
                                   const std::vector<MediaOperationDependency>& dependencies)
{
    using Error = MediaOperationGraphValidationError;
    QSet<QUuid> ids;
    ids.reserve(qsizetype(nodes.size()));
    for (const auto& node : nodes)
        ids.insert(node.id());
    if (size_t(ids.size()) < nodes.size())
        throw Error(Error::Kind::duplicateNodeID);
    for (const auto& dependency : dependencies) {
        if (!ids.contains(dependency.prerequisite) || !ids.contains(dependency.dependent))
            throw Error(Error::Kind::missingDependencyNode);
    }
    if (dependencies.empty())
        return;
    if (kahnOrder(nodes, dependencies).size() != nodes.size())
        throw Error(Error::Kind::cycleDetected);
}

std::vector<MediaOperationNode> MediaOperationGraph::topologicallyOrderedNodes() const
{
    if (dependencies_.empty())
        return nodes_;
    std::vector<MediaOperationNode> ordered;
    const auto order = kahnOrder(nodes_, dependencies_);
    ordered.reserve(order.size());
    for (const auto index : order)
        ordered.push_back(nodes_[size_t(index)]);
    return ordered;
}

} // namespace kestrum
