#pragma once

#include "Kestrum/stacks/StackMutationFailure.h"
#include "Kestrum/stacks/StackMutationPlan.h"

#include <optional>
#include <vector>

namespace kestrum {

// Either a plan and no failures (possibly a plan without assignments), or
// no plan and at least one failure.
struct StackMutationPlanResult {
    std::optional<StackMutationPlan> plan;
    std::vector<StackMutationFailure> failures;

    friend bool operator==(const StackMutationPlanResult&, const StackMutationPlanResult&) = default;
};

} // namespace kestrum
