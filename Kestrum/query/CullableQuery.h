#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/query/CullableSortDescriptor.h"
#include "Kestrum/query/FilterConfig.h"

#include <optional>
#include <unordered_set>

namespace kestrum {

// What a tab asks its session for: the items that pass the filter, among the
// narrowing refs when given, in the sort's order.
struct CullableQuery {
    FilterConfig filter;
    CullableSortDescriptor sort;
    std::optional<std::unordered_set<CullableRef>> narrowingRefs;

    friend bool operator==(const CullableQuery&, const CullableQuery&) = default;
};

} // namespace kestrum
