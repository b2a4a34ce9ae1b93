#pragma once

#include <QString>

#include <vector>

namespace vantrel {

// Depth-first search of sidebar trees for a node id: each node before its
// children, children in order; the first node with the id, or null. Works
// for every node type with an `id` and a `children` list.
template <typename Node> const Node* findNode(const Node& node, const QString& id)
{
    if (node.id == id)
        return &node;
    for (const Node& child : node.children) {
        if (const Node* found = findNode(child, id))
            return found;
    }
    return nullptr;
}

template <typename Node> const Node* findNode(const std::vector<Node>& nodes, const QString& id)
{
    for (const Node& node : nodes) {
        if (const Node* found = findNode(node, id))
            return found;
    }
    return nullptr;
}

} // namespace vantrel
