#pragma once

#include "Kestrum/model/MediaEndpointConnectionState.h"
#include "Kestrum/model/MediaSourceContainerNode.h"

#include <optional>
#include <vector>

namespace kestrum {

// The answer to one listing request: a snapshot, never updated in place. A
// listing that is not connected may still carry nodes.
struct MediaSourceContainerListing {
    std::vector<MediaSourceContainerNode> nodes; // in the source's order
    MediaEndpointConnectionState connectionState;
    std::optional<QString> errorMessage; // for the user, when the source has one

    // All fields in order; the message by canonical equivalence.
    friend bool operator==(const MediaSourceContainerListing& a, const MediaSourceContainerListing& b);
};

} // namespace kestrum
