#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"

#include <unordered_set>
#include <vector>

namespace kestrum {

// The answer to a query: the items that pass, in sort order, and the items
// whose details must be loaded before the filter or the sort is exact.
struct CullableProjection {
    std::vector<SessionCullable> items;
    std::unordered_set<CullableRef> missingDetailsForAccurateEvaluation;

    friend bool operator==(const CullableProjection&, const CullableProjection&) = default;
};

} // namespace kestrum
