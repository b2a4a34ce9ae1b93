#pragma once

#include "Kestrum/model/MediaEndpointID.h"
#include "Kestrum/model/MediaEndpointKind.h"

namespace kestrum {

// One endpoint a node occupies while it runs, and whether it may move or
// destroy items there. Private to the scheduler.
struct EndpointUse {
    MediaEndpointID id;
    MediaEndpointKind kind = MediaEndpointKind::filesystem;
    bool isDestructive = false;

    friend bool operator==(const EndpointUse&, const EndpointUse&) = default;
};

inline size_t qHash(const EndpointUse& use, size_t seed = 0) noexcept
{
    return qHashMulti(seed, use.id.rawValue, toString(use.kind), use.isDestructive);
}

} // namespace kestrum
