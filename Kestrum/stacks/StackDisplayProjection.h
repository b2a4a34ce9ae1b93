#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/stacks/StackDisplayItem.h"
#include "Kestrum/stacks/StackIndex.h"

#include <unordered_set>
#include <vector>

namespace kestrum {

// The rows of a stacked display, the index they were computed from, and the
// displayed items whose stack membership could not be evaluated because
// their details were not loaded (plus the references the caller passed in).
struct StackDisplayProjection {
    std::vector<StackDisplayItem> items;
    StackIndex stackIndex;
    std::unordered_set<CullableRef> missingDetailsForAccurateEvaluation;

    friend bool operator==(const StackDisplayProjection&, const StackDisplayProjection&) = default;
};

} // namespace kestrum
