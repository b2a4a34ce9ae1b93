#pragma once

#include "Kestrum/model/MediaSourceContainerCapabilities.h"
#include "Kestrum/model/MediaSourceContainerID.h"
#include "Kestrum/model/MediaSourceContainerNodeKind.h"

#include <optional>

namespace kestrum {

// One container of a source's sidebar tree, as listed.
struct MediaSourceContainerNode {
    MediaSourceContainerID id;
    std::optional<MediaSourceContainerID> parentID; // absent for a source's top-level containers
    QString displayName;
    MediaSourceContainerNodeKind kind = MediaSourceContainerNodeKind::folder;
    std::optional<qint64> assetCount; // absent when the source does not count
    // The source-specific text from which the container's content opens (a
    // folder's file URL text); absent when it has no content of its own.
    std::optional<QString> containerRawValue;
    // Whether it has child containers; absent when not established.
    std::optional<bool> hasChildren;
    MediaSourceContainerCapabilities capabilities;

    // All eight fields; the display name by canonical equivalence.
    friend bool operator==(const MediaSourceContainerNode& a, const MediaSourceContainerNode& b);
};

} // namespace kestrum
