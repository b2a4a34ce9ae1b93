#pragma once

#include "Kestrum/query/FilterGroup.h"

#include <vector>

namespace kestrum {

// Which items a tab shows: an item passes when it passes every group that
// holds a predicate. Groups without predicates, and no groups, let every
// item pass.
struct FilterConfig {
    std::vector<FilterGroup> groups;

    // No group holds a predicate.
    bool isEmpty() const
    {
        for (const auto& group : groups) {
            if (!group.predicates.empty())
                return false;
        }
        return true;
    }

    friend bool operator==(const FilterConfig&, const FilterConfig&) = default;
};

} // namespace kestrum
