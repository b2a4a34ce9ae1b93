#pragma once

#include "Kestrum/model/MediaEndpointConnectionState.h"
#include "Kestrum/model/MediaSourceContainerTreeNode.h"

#include <optional>
#include <vector>

namespace kestrum {

// A source's container tree, down to the expanded containers.
struct MediaSourceContainerTreeListing {
    std::vector<MediaSourceContainerTreeNode> roots;
    MediaEndpointConnectionState connectionState;
    std::optional<QString> errorMessage;

    // All fields in order; the message by canonical equivalence.
    friend bool operator==(const MediaSourceContainerTreeListing& a, const MediaSourceContainerTreeListing& b);
};

} // namespace kestrum
