#pragma once

#include "Kestrum/model/CullableRef.h"

namespace kestrum {

// The item whose metadata or files a node changes: at most one node with a
// claim on the same item runs at a time.
struct MediaOperationCullableMutationClaim {
    CullableRef cullable;

    friend bool operator==(const MediaOperationCullableMutationClaim&,
                           const MediaOperationCullableMutationClaim&) = default;
};

inline size_t qHash(const MediaOperationCullableMutationClaim& claim, size_t seed = 0) noexcept
{
    return qHash(claim.cullable, seed);
}

} // namespace kestrum
