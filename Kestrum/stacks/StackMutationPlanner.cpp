#include "Kestrum/stacks/StackMutationPlanner.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/stacks/StackMemberCandidate.h"

#include <algorithm>

namespace kestrum {

namespace {

using Reason = StackMutationFailureReason;

StackMutationFailure requestFailure(Reason reason, std::optional<QString> stackID)
{
    return StackMutationFailure{std::nullopt, std::move(stackID), reason};
}

StackMutationFailure itemFailure(Reason reason, const CullableRef& ref)
{
    return StackMutationFailure{ref, std::nullopt, reason};
}

bool holdsRepeats(const std::vector<CullableRef>& refs)
{
    std::unordered_set<CullableRef> seen;
    for (const auto& ref : refs) {
        if (!seen.insert(ref).second)
            return true;
    }
    return false;
}

void insertMembers(std::unordered_set<CullableRef>& into, const StackPlanningState& state, const QString& stackID)
{
    if (const auto members = state.memberRefsByStackID.constFind(stackID); members != state.memberRefsByStackID.cend())
        into.insert(members->begin(), members->end());
}

// The stacks the given refs belong to now (with or without position).
void insertMembersOfStacksHolding(std::unordered_set<CullableRef>& into, const StackPlanningState& state,
                                  const std::vector<CullableRef>& refs, const QString* except = nullptr)
{
    for (const auto& ref : refs) {
        const auto stack = state.stackIDByRef.find(ref);
        if (stack == state.stackIDByRef.end() || (except && stack->second == *except))
            continue;
        insertMembers(into, state, stack->second);
    }
}

std::int64_t clampedIndex(std::int64_t index, std::size_t count)
{
    return std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(count));
}

} // namespace

StackMutationPlanResult StackMutationPlanner::plan(const StackMutation& mutation,
                                                   const std::vector<SessionCullable>& items)
{
    return planAgainstState(mutation, makePlanningState(items));
}

StackPlanningState StackMutationPlanner::makePlanningState(const std::vector<SessionCullable>& items)
{
    StackPlanningState state;
    QHash<QString, std::vector<RawStackMemberCandidate>> candidates;
    for (const auto& item : items) {
        const auto& ref = item.cullable.ref;
        state.itemsByRef.insert_or_assign(ref, item);
        if (!item.details || !item.details->metadata)
            continue;
        const auto& vantrel = item.details->metadata->payload.vantrel;
        if (!vantrel.stackId || vantrel.stackId->isEmpty())
            continue;
        const QString& stackID = *vantrel.stackId;
        state.stackIDByRef.insert_or_assign(ref, stackID);
        state.memberRefsByStackID[stackID].insert(ref);
        if (!vantrel.stackPosition)
            continue;
        state.storedAssignments.insert_or_assign(ref, RawStackAssignment{stackID, *vantrel.stackPosition});
        candidates[stackID].push_back(RawStackMemberCandidate{ref, *vantrel.stackPosition});
    }
    for (auto group = candidates.begin(); group != candidates.end(); ++group)
        state.orderedMemberRefsByStackID.insert(group.key(), orderedStackMembers(std::move(group.value())));
    state.plannedAssignments = state.storedAssignments;
    return state;
}

StackMutationPlanResult StackMutationPlanner::planAgainstState(const StackMutation& mutation, StackPlanningState state)
{
    if (auto failure = checkShape(mutation, state))
        return {std::nullopt, {std::move(*failure)}};
    if (auto failures = availabilityFailures(mutation, state); !failures.empty())
        return {std::nullopt, std::move(failures)};
    if (auto failures = apply(mutation, state); !failures.empty())
        return {std::nullopt, std::move(failures)};
    return {deriveAssignments(state), {}};
}

bool StackMutationPlanner::failureOrder(const StackMutationFailure& a, const StackMutationFailure& b)
{
    if (a.ref.has_value() != b.ref.has_value())
        return a.ref.has_value();
    if (a.ref) {
        if (const int order = localizedStandardCompare(a.ref->rawValue, b.ref->rawValue))
            return order < 0;
    }
    return localizedStandardCompare(a.stackID.value_or(QString()), b.stackID.value_or(QString())) < 0;
}

void StackMutationPlanner::sortByFailureOrder(std::vector<StackMutationFailure>& failures)
{
    std::stable_sort(failures.begin(), failures.end(), &StackMutationPlanner::failureOrder);
}

std::optional<StackMutationFailure> StackMutationPlanner::checkShape(const StackMutation& mutation,
                                                                     const StackPlanningState& state)
{
    return std::visit(
        [&](const auto& m) -> std::optional<StackMutationFailure> {
            using Case = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<Case, StackMutation::Create>) {
                if (m.stackID.isEmpty())
                    return requestFailure(Reason::emptyStackID, m.stackID);
                if (holdsRepeats(m.members))
                    return requestFailure(Reason::duplicateRefs, m.stackID);
                if (m.members.empty())
                    return requestFailure(Reason::emptyInput, m.stackID);
                if (m.members.size() == 1)
                    return requestFailure(Reason::tooFewMembers, m.stackID);
                if (state.memberRefsByStackID.contains(m.stackID) ||
                    state.orderedMemberRefsByStackID.contains(m.stackID))
                    return requestFailure(Reason::stackAlreadyExists, m.stackID);
            } else if constexpr (std::is_same_v<Case, StackMutation::Add>) {
                if (m.to.isEmpty())
                    return requestFailure(Reason::emptyStackID, m.to);
                if (holdsRepeats(m.refs))
                    return requestFailure(Reason::duplicateRefs, m.to);
                if (m.refs.empty())
                    return requestFailure(Reason::emptyInput, m.to);
            } else if constexpr (std::is_same_v<Case, StackMutation::Remove> ||
                                 std::is_same_v<Case, StackMutation::Reorder>) {
                if (holdsRepeats(m.refs))
                    return requestFailure(Reason::duplicateRefs, std::nullopt);
                if (m.refs.empty())
                    return requestFailure(Reason::emptyInput, std::nullopt);
            } else if constexpr (std::is_same_v<Case, StackMutation::Dissolve>) {
                if (m.stackID.isEmpty())
                    return requestFailure(Reason::emptyStackID, m.stackID);
            } else {
                if (m.source.isEmpty())
                    return requestFailure(Reason::emptyStackID, m.source);
                if (m.target.isEmpty())
                    return requestFailure(Reason::emptyStackID, m.target);
                if (m.source == m.target)
                    return requestFailure(Reason::sameSourceAndTargetStack, m.source);
            }
            return std::nullopt;
        },
        mutation.value);
}

std::unordered_set<CullableRef> StackMutationPlanner::affectedRefs(const StackMutation& mutation,
                                                                   const StackPlanningState& state)
{
    std::unordered_set<CullableRef> affected;
    std::visit(
        [&](const auto& m) {
            using Case = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<Case, StackMutation::Create>) {
                affected.insert(m.members.begin(), m.members.end());
                insertMembersOfStacksHolding(affected, state, m.members);
            } else if constexpr (std::is_same_v<Case, StackMutation::Add>) {
                insertMembers(affected, state, m.to);
                affected.insert(m.refs.begin(), m.refs.end());
                insertMembersOfStacksHolding(affected, state, m.refs, &m.to);
            } else if constexpr (std::is_same_v<Case, StackMutation::Remove> ||
                                 std::is_same_v<Case, StackMutation::Reorder>) {
                affected.insert(m.refs.begin(), m.refs.end());
                insertMembersOfStacksHolding(affected, state, m.refs);
            } else if constexpr (std::is_same_v<Case, StackMutation::Dissolve>) {
                insertMembers(affected, state, m.stackID);
            } else {
                insertMembers(affected, state, m.source);
                insertMembers(affected, state, m.target);
            }
        },
        mutation.value);
    return affected;
}

std::vector<StackMutationFailure> StackMutationPlanner::availabilityFailures(const StackMutation& mutation,
                                                                             const StackPlanningState& state)
{
    std::vector<StackMutationFailure> failures;
    const auto& own = mutation.refs();
    const std::unordered_set<CullableRef> ownSet(own.begin(), own.end());
    for (const auto& ref : own) {
        if (!state.itemsByRef.contains(ref))
            failures.push_back(itemFailure(Reason::notLoaded, ref));
    }
    const auto affected = affectedRefs(mutation, state);
    for (const auto& ref : affected) {
        if (!state.itemsByRef.contains(ref) && !ownSet.contains(ref))
            failures.push_back(itemFailure(Reason::notLoaded, ref));
    }
    for (const auto& ref : affected) {
        const auto item = state.itemsByRef.find(ref);
        if (item == state.itemsByRef.end() || !item->second.details)
            failures.push_back(itemFailure(Reason::detailsUnavailable, ref));
    }
    sortByFailureOrder(failures);
    return failures;
}

std::vector<StackMutationFailure> StackMutationPlanner::apply(const StackMutation& mutation, StackPlanningState& state)
{
    return std::visit(
        [&](const auto& m) -> std::vector<StackMutationFailure> {
            using Case = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<Case, StackMutation::Create>) {
                detach(state, m.members);
                state.orderedMemberRefsByStackID.insert(m.stackID, m.members);
                state.touchedStackIDs.insert(m.stackID);
                renumber(state, m.stackID);
                normalizeTouchedStacks(state);
            } else if constexpr (std::is_same_v<Case, StackMutation::Add>) {
                if (!state.orderedMemberRefsByStackID.contains(m.to))
                    return {requestFailure(Reason::stackNotFound, m.to)};
                std::vector<CullableRef> added;
                {
                    const auto& list = state.orderedMemberRefsByStackID[m.to];
                    const std::unordered_set<CullableRef> members(list.begin(), list.end());
                    for (const auto& ref : m.refs) {
                        if (!members.contains(ref))
                            added.push_back(ref);
                    }
                }
                if (added.empty())
                    return {};
                detach(state, added);
                auto& list = state.orderedMemberRefsByStackID[m.to];
                const auto index =
                    m.atPosition ? clampedIndex(*m.atPosition, list.size()) : static_cast<std::int64_t>(list.size());
                list.insert(list.begin() + index, added.begin(), added.end());
                state.touchedStackIDs.insert(m.to);
                renumber(state, m.to);
                normalizeTouchedStacks(state);
            } else if constexpr (std::is_same_v<Case, StackMutation::Remove>) {
                bool handled = false;
                for (const auto& ref : m.refs) {
                    if (const auto planned = state.plannedAssignments.find(ref);
                        planned != state.plannedAssignments.end()) {
                        const QString stackID = planned->second.stackID;
                        removeFromStack(state, ref, stackID);
                        handled = true;
                    } else if (state.stackIDByRef.contains(ref)) {
                        state.plannedAssignments.erase(ref);
                        state.touchedRefs.insert(ref);
                        handled = true;
                    }
                }
                if (handled)
                    normalizeTouchedStacks(state);
            } else if constexpr (std::is_same_v<Case, StackMutation::Reorder>) {
                QStringList stackIDs;
                for (const auto& ref : m.refs) {
                    if (const auto planned = state.plannedAssignments.find(ref);
                        planned != state.plannedAssignments.end() && !stackIDs.contains(planned->second.stackID))
                        stackIDs.append(planned->second.stackID);
                }
                if (stackIDs.isEmpty()) {
                    std::vector<StackMutationFailure> failures;
                    for (const auto& ref : m.refs)
                        failures.push_back(itemFailure(Reason::refNotStacked, ref));
                    sortByFailureOrder(failures);
                    return failures;
                }
                if (stackIDs.size() > 1)
                    return {requestFailure(Reason::refsNotInSameStack, std::nullopt)};
                const QString stackID = stackIDs.first();
                for (const auto& ref : m.refs) {
                    const auto planned = state.plannedAssignments.find(ref);
                    if (planned == state.plannedAssignments.end() || planned->second.stackID != stackID)
                        return {requestFailure(Reason::refsNotInSameStack, stackID)};
                }
                auto& list = state.orderedMemberRefsByStackID[stackID];
                const std::unordered_set<CullableRef> movedRefs(m.refs.begin(), m.refs.end());
                std::vector<CullableRef> moved;
                std::vector<CullableRef> rest;
                for (const auto& member : list)
                    (movedRefs.contains(member) ? moved : rest).push_back(member);
                const auto index = clampedIndex(m.toPosition, rest.size());
                rest.insert(rest.begin() + index, moved.begin(), moved.end());
                list = std::move(rest);
                state.touchedStackIDs.insert(stackID);
                renumber(state, stackID);
                normalizeTouchedStacks(state);
            } else if constexpr (std::is_same_v<Case, StackMutation::Dissolve>) {
                const auto members = state.memberRefsByStackID.constFind(m.stackID);
                if (members == state.memberRefsByStackID.cend() || members->empty())
                    return {requestFailure(Reason::stackNotFound, m.stackID)};
                for (const auto& ref : *members) {
                    state.plannedAssignments.erase(ref);
                    state.touchedRefs.insert(ref);
                }
                state.orderedMemberRefsByStackID.remove(m.stackID);
                state.touchedStackIDs.insert(m.stackID);
            } else {
                const auto source = state.orderedMemberRefsByStackID.constFind(m.source);
                if (source == state.orderedMemberRefsByStackID.cend() || source->empty())
                    return {requestFailure(Reason::stackNotFound, m.source)};
                if (!state.orderedMemberRefsByStackID.contains(m.target))
                    return {requestFailure(Reason::stackNotFound, m.target)};
                const auto sourceList = *source;
                const std::unordered_set<CullableRef> positioned(sourceList.begin(), sourceList.end());
                if (const auto members = state.memberRefsByStackID.constFind(m.source);
                    members != state.memberRefsByStackID.cend()) {
                    for (const auto& ref : *members) {
                        if (!positioned.contains(ref)) {
                            state.plannedAssignments.erase(ref);
                            state.touchedRefs.insert(ref);
                        }
                    }
                }
                auto& target = state.orderedMemberRefsByStackID[m.target];
                target.insert(target.end(), sourceList.begin(), sourceList.end());
                state.orderedMemberRefsByStackID.remove(m.source);
                state.touchedStackIDs.insert(m.source);
                state.touchedStackIDs.insert(m.target);
                renumber(state, m.target);
                normalizeTouchedStacks(state);
            }
            return {};
        },
        mutation.value);
}

StackMutationPlan StackMutationPlanner::deriveAssignments(const StackPlanningState& state)
{
    std::unordered_set<CullableRef> candidates = state.touchedRefs;
    for (const auto& [ref, assignment] : state.storedAssignments)
        candidates.insert(ref);
    for (const auto& [ref, assignment] : state.plannedAssignments)
        candidates.insert(ref);

    StackMutationPlan plan;
    for (const auto& ref : candidates) {
        std::optional<RawStackAssignment> before;
        if (const auto stored = state.storedAssignments.find(ref); stored != state.storedAssignments.end())
            before = stored->second;
        else if (const auto stacked = state.stackIDByRef.find(ref); stacked != state.stackIDByRef.end())
            before = RawStackAssignment{stacked->second, std::nullopt};
        std::optional<RawStackAssignment> after;
        if (const auto planned = state.plannedAssignments.find(ref); planned != state.plannedAssignments.end())
            after = planned->second;

        if (!after) {
            if (before)
                plan.assignments.push_back(StackMetadataAssignment{ref, std::nullopt, std::nullopt});
        } else if (!before || *before != *after) {
            plan.assignments.push_back(StackMetadataAssignment{ref, after->stackID, after->position});
        }
    }
    std::stable_sort(plan.assignments.begin(), plan.assignments.end(),
                     [](const StackMetadataAssignment& a, const StackMetadataAssignment& b) {
                         return localizedStandardLess(a.ref.rawValue, b.ref.rawValue);
                     });
    return plan;
}

void StackMutationPlanner::removeFromStack(StackPlanningState& state, const CullableRef& ref, const QString& stackID)
{
    if (const auto list = state.orderedMemberRefsByStackID.find(stackID);
        list != state.orderedMemberRefsByStackID.end())
        std::erase(*list, ref);
    state.plannedAssignments.erase(ref);
    state.touchedRefs.insert(ref);
    state.touchedStackIDs.insert(stackID);
}

void StackMutationPlanner::detach(StackPlanningState& state, const std::vector<CullableRef>& refs)
{
    for (const auto& ref : refs) {
        if (const auto planned = state.plannedAssignments.find(ref); planned != state.plannedAssignments.end()) {
            const QString stackID = planned->second.stackID;
            removeFromStack(state, ref, stackID);
        } else {
            state.touchedRefs.insert(ref);
        }
    }
}

void StackMutationPlanner::renumber(StackPlanningState& state, const QString& stackID)
{
    const auto list = state.orderedMemberRefsByStackID.constFind(stackID);
    if (list == state.orderedMemberRefsByStackID.cend())
        return;
    std::int64_t position = 0;
    for (const auto& member : *list)
        state.plannedAssignments.insert_or_assign(member, RawStackAssignment{stackID, position++});
}

void StackMutationPlanner::normalizeTouchedStacks(StackPlanningState& state)
{
    for (const auto& stackID : std::as_const(state.touchedStackIDs)) {
        const auto list = state.orderedMemberRefsByStackID.find(stackID);
        if (list == state.orderedMemberRefsByStackID.end())
            continue;
        if (list->size() >= 2) {
            renumber(state, stackID);
            continue;
        }
        if (list->size() == 1) {
            const CullableRef last = list->front();
            state.plannedAssignments.erase(last);
            state.touchedRefs.insert(last);
        }
        state.orderedMemberRefsByStackID.erase(list);
    }
}

} // namespace kestrum
