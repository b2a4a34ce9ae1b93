#pragma once

#include "Kestrum/query/FilterOutcome.h"

namespace kestrum {

struct SessionCullable;

// One condition of a filter on an item's metadata or files.
struct FilterPredicate {
    enum class Kind {
        flagged,
        unflagged,
        rejected,
        favorited,
        unfavorited,
        paired,
        hasRaw,
        hasProcessed,
        rawOnly,
        processedOnly
    };

    Kind kind = Kind::flagged;

    // Whether the item passes. Conditions on metadata are `unknown` while the
    // item's details are absent or incomplete; conditions on files never are.
    FilterOutcome evaluate(const SessionCullable& item) const;

    friend bool operator==(const FilterPredicate&, const FilterPredicate&) = default;
};

} // namespace kestrum
