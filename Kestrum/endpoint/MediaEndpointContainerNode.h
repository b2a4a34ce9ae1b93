#pragma once

#include "Kestrum/endpoint/MediaEndpointContainerCapabilities.h"
#include "Kestrum/model/MediaEndpointContainerNodeKind.h"
#include "Kestrum/model/MediaEndpointContainerNodeRef.h"
#include "Kestrum/model/MediaEndpointContainerRef.h"

#include <optional>

namespace kestrum {

// One node of an endpoint's container tree.
struct MediaEndpointContainerNode {
    MediaEndpointContainerNodeRef ref;
    std::optional<MediaEndpointContainerNodeRef> parentRef; // absent at the top of the tree
    QString displayName;
    MediaEndpointContainerNodeKind kind = MediaEndpointContainerNodeKind::folder;
    std::optional<qint64> assetCount;                      // counted by the photo library only
    std::optional<MediaEndpointContainerRef> containerRef; // absent for a node that only groups others
    MediaEndpointContainerCapabilities capabilities;

    // All seven fields; the display name by canonical equivalence.
    friend bool operator==(const MediaEndpointContainerNode& a, const MediaEndpointContainerNode& b);
};

} // namespace kestrum
