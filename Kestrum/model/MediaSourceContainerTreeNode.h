#pragma once

#include "Kestrum/model/MediaSourceContainerNode.h"

#include <vector>

namespace kestrum {

// A listed container with the containers below it. `children` is empty when
// the node was not expanded, has no children, or its listing failed.
struct MediaSourceContainerTreeNode {
    MediaSourceContainerNode node;
    std::vector<MediaSourceContainerTreeNode> children;

    friend bool operator==(const MediaSourceContainerTreeNode&, const MediaSourceContainerTreeNode&) = default;
};

} // namespace kestrum
