#pragma once

#include "Kestrum/model/CullableRef.h"

#include <cstdint>
#include <vector>

namespace kestrum {

// One positioned member of a stack while the stack's order is built.
struct StackMemberCandidate {
    CullableRef ref;
    std::int64_t position = 0;

    friend bool operator==(const StackMemberCandidate&, const StackMemberCandidate&) = default;
};

// The members in stack order: by stored position (signed), equal positions
// by the ref's raw value in file-browser order; candidates equal in both
// keep their given order.
std::vector<CullableRef> orderedStackMembers(std::vector<StackMemberCandidate> candidates);

} // namespace kestrum
