#pragma once

#include "Kestrum/model/CullableRef.h"

#include <vector>

namespace kestrum {

// One group of visually similar items: the item that stands for the group
// and every member, the representative included.
struct VisualSimilarityGroup {
    CullableRef representative;
    std::vector<CullableRef> members;

    friend bool operator==(const VisualSimilarityGroup&, const VisualSimilarityGroup&) = default;
};

// The groups of one similarity grouping, in the order the grouping produced
// them.
struct VisualSimilarityGroupingResult {
    std::vector<VisualSimilarityGroup> groups;

    friend bool operator==(const VisualSimilarityGroupingResult&, const VisualSimilarityGroupingResult&) = default;
};

} // namespace kestrum
