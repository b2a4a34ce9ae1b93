#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/CullableStack.h"

#include <cstdint>
#include <optional>

namespace kestrum {

// One row of a stacked display. Three kinds:
// - plain: no stack, neither flag, no position, count 0;
// - collapsed stack: the stack's first visible member stands for the whole
//   stack (`isStackRepresentative`);
// - expanded member: one visible member of an expanded stack
//   (`isStackExpanded`; none of these rows is a representative).
// `stackPosition` is the shown item's place in the stack's `memberRefs` (0
// for the first), not its stored position; `stackCount` counts every member.
struct StackDisplayItem {
    SessionCullable snapshot;
    std::optional<CullableStack> stack;
    bool isStackRepresentative = false;
    bool isStackExpanded = false;
    std::optional<std::int64_t> stackPosition;
    std::int64_t stackCount = 0;

    friend bool operator==(const StackDisplayItem&, const StackDisplayItem&) = default;
};

} // namespace kestrum
