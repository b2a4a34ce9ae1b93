#pragma once

#include "Kestrum/operations/MediaOperationDependency.h"
#include "Kestrum/operations/MediaOperationNode.h"

#include <vector>

namespace kestrum {

// Nodes and the dependencies between them, free of duplicate node ids,
// dangling edges and cycles. Both lists keep the caller's order: node order
// breaks every tie, dependency order decides the order dependents are
// released in. Duplicate edges count as often as they occur.
class MediaOperationGraph {
public:
    // Throws MediaOperationGraphValidationError of the first failed check.
    MediaOperationGraph(std::vector<MediaOperationNode> nodes, std::vector<MediaOperationDependency> dependencies);

    // Throws MediaOperationGraphValidationError: duplicateNodeID, then
    // missingDependencyNode (edges in order, prerequisite first), then
    // cycleDetected.
    static void validate(const std::vector<MediaOperationNode>& nodes,
                         const std::vector<MediaOperationDependency>& dependencies);

    const std::vector<MediaOperationNode>& nodes() const { return nodes_; }
    const std::vector<MediaOperationDependency>& dependencies() const { return dependencies_; }

    // Every node after its prerequisites: the nodes ready from the start in
    // node order, then each later node in the order it became ready.
    std::vector<MediaOperationNode> topologicallyOrderedNodes() const;

private:
    std::vector<MediaOperationNode> nodes_;
    std::vector<MediaOperationDependency> dependencies_;
};

} // namespace kestrum
