#pragma once

#include "Kestrum/stacks/StackMetadataAssignment.h"

#include <vector>

namespace kestrum {

// The items whose stack fields an edit changes, with their new values,
// ordered by the items' raw values in file-browser order.
struct StackMutationPlan {
    std::vector<StackMetadataAssignment> assignments;

    friend bool operator==(const StackMutationPlan&, const StackMutationPlan&) = default;
};

} // namespace kestrum
