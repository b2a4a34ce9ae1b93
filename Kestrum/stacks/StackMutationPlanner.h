#pragma once

#include "Kestrum/stacks/StackMutation.h"
#include "Kestrum/stacks/StackMutationPlanResult.h"
#include "Kestrum/stacks/StackPlanningState.h"

#include <vector>

namespace kestrum {

// Turns one stack edit into the per-item stack fields to write, or into the
// reasons it cannot be made. Pure: reads nothing but the given items, keeps
// nothing between calls, never throws; callable from any thread.
//
// Stacks as the planner reads them: a stacked item has details with
// metadata whose application block carries a non-empty `stackId`; a
// positioned member is a stacked item that also carries a `stackPosition`.
// Positions only order the members. Members without a position belong to
// their stack but are never renumbered.
class StackMutationPlanner {
public:
    StackMutationPlanner() = delete;

    // makePlanningState followed by planAgainstState. The items carry
    // distinct refs.
    static StackMutationPlanResult plan(const StackMutation& mutation, const std::vector<SessionCullable>& items);

    static StackPlanningState makePlanningState(const std::vector<SessionCullable>& items);
    // Plans on a copy of `state`.
    static StackMutationPlanResult planAgainstState(const StackMutation& mutation, StackPlanningState state);

    // The order of failures: those with a ref first, by the ref's raw value
    // in file-browser order, then by stack identifier (absent as empty) in
    // file-browser order; the reason takes no part. A strict weak order.
    static bool failureOrder(const StackMutationFailure& a, const StackMutationFailure& b);
    // Stable sort by failureOrder.
    static void sortByFailureOrder(std::vector<StackMutationFailure>& failures);

private:
    static std::optional<StackMutationFailure> checkShape(const StackMutation& mutation,
                                                          const StackPlanningState& state);
    static std::unordered_set<CullableRef> affectedRefs(const StackMutation& mutation, const StackPlanningState& state);
    static std::vector<StackMutationFailure> availabilityFailures(const StackMutation& mutation,
                                                                  const StackPlanningState& state);
    static std::vector<StackMutationFailure> apply(const StackMutation& mutation, StackPlanningState& state);
    static StackMutationPlan deriveAssignments(const StackPlanningState& state);

    static void removeFromStack(StackPlanningState& state, const CullableRef& ref, const QString& stackID);
    static void detach(StackPlanningState& state, const std::vector<CullableRef>& refs);
    static void renumber(StackPlanningState& state, const QString& stackID);
    static void normalizeTouchedStacks(StackPlanningState& state);
};

} // namespace kestrum
