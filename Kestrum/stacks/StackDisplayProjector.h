#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/StackDisplayProjection.h"
#include "Kestrum/stacks/StackDisplayState.h"

#include <unordered_set>
#include <vector>

namespace kestrum {

// Turns a view's ordered, filtered items into the rows of a stacked
// display. Pure: keeps nothing between calls; callable from any thread.
class StackDisplayProjector {
public:
    StackDisplayProjector() = delete;

    // `displayItems` are the items to show, filtered and sorted, each ref at
    // most once. The stacks are derived from `indexItems`, which may hold
    // items the display lacks (hidden by a filter): they still count as
    // members. A stack's rows stand where its first visible member stands;
    // a collapsed stack shows one representative row, an expanded one its
    // visible members in stack order. Items without details are plain rows
    // and are added to `missingDetails`.
    static StackDisplayProjection project(const std::vector<SessionCullable>& displayItems,
                                          std::unordered_set<CullableRef> missingDetails,
                                          const std::vector<SessionCullable>& indexItems,
                                          const StackDisplayState& state);
};

} // namespace kestrum
