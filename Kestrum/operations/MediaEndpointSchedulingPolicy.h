#pragma once

#include "Kestrum/model/MediaEndpointKind.h"

#include <algorithm>
#include <cstdint>

namespace kestrum {

// How many nodes may use one endpoint at once, and how many of them may be
// destructive. Both limits are at least 1.
struct MediaEndpointSchedulingPolicy {
    MediaEndpointSchedulingPolicy(std::int64_t maxConcurrentOperations, std::int64_t maxConcurrentDestructiveOperations)
        : maxConcurrentOperations(std::max<std::int64_t>(maxConcurrentOperations, 1)),
          maxConcurrentDestructiveOperations(std::max<std::int64_t>(maxConcurrentDestructiveOperations, 1))
    {
    }

    // The limits of every endpoint of `kind`: folders 8 and 4, cameras 1
    // and 1, every other kind 2 and 1.
    static MediaEndpointSchedulingPolicy defaultPolicy(MediaEndpointKind kind)
    {
        switch (kind) {
        case MediaEndpointKind::filesystem:
            return {8, 4};
        case MediaEndpointKind::camera:
            return {1, 1};
        case MediaEndpointKind::applePhotos:
        case MediaEndpointKind::ftp:
        case MediaEndpointKind::immich:
            break;
        }
        return {2, 1};
    }

    std::int64_t maxConcurrentOperations;
    std::int64_t maxConcurrentDestructiveOperations;

    friend bool operator==(const MediaEndpointSchedulingPolicy&, const MediaEndpointSchedulingPolicy&) = default;
};

} // namespace kestrum
