#include "Kestrum/stacks/StackMutationPlanner.h"

#include "StackTestItems.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::stackItem;
using test::stackRef;
using Reason = StackMutationFailureReason;

StackMetadataAssignment placed(const QString& raw, const QString& stackID, std::int64_t position)
{
    return {stackRef(raw), stackID, position};
}

StackMetadataAssignment unstacked(const QString& raw)
{
    return {stackRef(raw), std::nullopt, std::nullopt};
}

std::vector<CullableRef> refs(std::initializer_list<const char*> raws)
{
    std::vector<CullableRef> out;
    for (const char* raw : raws)
        out.push_back(stackRef(QString::fromUtf8(raw)));
    return out;
}

StackMutationFailure refFailure(Reason reason, const QString& raw)
{
    return {stackRef(raw), std::nullopt, reason};
}

StackMutationFailure stackFailure(Reason reason, std::optional<QString> stackID = std::nullopt)
{
    return {std::nullopt, std::move(stackID), reason};
}

std::vector<SessionCullable> threeStackedAndLoose()
{
    return {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("z", "S", 2), stackItem("loose")};
}

struct PlanCase {
    const char* name;
    std::vector<SessionCullable> items;
    StackMutation mutation;
    std::vector<StackMetadataAssignment> assignments;
};

TEST(StackMutationPlanner, PlansTheAssignmentsOfEachEdit)
{
    const PlanCase cases[] = {
        {"create leaves a stack of one, which dissolves",
         {stackItem("a", "S", 0), stackItem("b", "S", 1), stackItem("c")},
         StackMutation::create("T", refs({"a", "c"})),
         {placed("a", "T", 0), unstacked("b"), placed("c", "T", 1)}},
        {"create numbers the members in the given order",
         {stackItem("c"), stackItem("d")},
         StackMutation::create("T", refs({"d", "c"})),
         {placed("c", "T", 1), placed("d", "T", 0)}},
        {"create accepts an identifier of blanks",
         {stackItem("c"), stackItem("d")},
         StackMutation::create("  ", refs({"c", "d"})),
         {placed("c", "  ", 0), placed("d", "  ", 1)}},
        {"add at the front",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("z")},
         StackMutation::add(refs({"z"}), "S", 0),
         {placed("x", "S", 1), placed("y", "S", 2), placed("z", "S", 0)}},
        {"add past the end appends",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("z")},
         StackMutation::add(refs({"z"}), "S", 7),
         {placed("z", "S", 2)}},
        {"add without a position appends",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("z")},
         StackMutation::add(refs({"z"}), "S", std::nullopt),
         {placed("z", "S", 2)}},
        {"add at a negative position inserts at the front",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("z")},
         StackMutation::add(refs({"z"}), "S", -3),
         {placed("x", "S", 1), placed("y", "S", 2), placed("z", "S", 0)}},
        {"add of members already in the stack changes nothing",
         {stackItem("x", "S", 0), stackItem("y", "S", 1)},
         StackMutation::add(refs({"y"}), "S", 0),
         {}},
        {"remove one of two members unstacks both",
         {stackItem("x", "S", 0), stackItem("y", "S", 1)},
         StackMutation::remove(refs({"x"})),
         {unstacked("x"), unstacked("y")}},
        {"remove the middle member closes the gap",
         threeStackedAndLoose(),
         StackMutation::remove(refs({"y"})),
         {unstacked("y"), placed("z", "S", 1)}},
        {"remove an unstacked item changes nothing",
         threeStackedAndLoose(),
         StackMutation::remove(refs({"loose"})),
         {}},
        {"remove an item stacked without a position touches only it",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("w", "S")},
         StackMutation::remove(refs({"w"})),
         {unstacked("w")}},
        {"reorder keeps the moved members in stack order",
         threeStackedAndLoose(),
         StackMutation::reorder(refs({"z", "x"}), 0),
         {placed("y", "S", 2), placed("z", "S", 1)}},
        {"reorder past the end moves the block to the end",
         threeStackedAndLoose(),
         StackMutation::reorder(refs({"x"}), 9),
         {placed("x", "S", 2), placed("y", "S", 0), placed("z", "S", 1)}},
        {"reorder to a negative index moves to the front",
         threeStackedAndLoose(),
         StackMutation::reorder(refs({"z"}), -1),
         {placed("x", "S", 1), placed("y", "S", 2), placed("z", "S", 0)}},
        {"merge appends the source to the target",
         {stackItem("s0", "A", 0), stackItem("s1", "A", 1), stackItem("t0", "B", 0), stackItem("t1", "B", 1)},
         StackMutation::merge("A", "B"),
         {placed("s0", "B", 2), placed("s1", "B", 3)}},
        {"merge unstacks the source's members without a position",
         {stackItem("s0", "A", 0), stackItem("s1", "A", 1), stackItem("sw", "A"), stackItem("t0", "B", 0),
          stackItem("t1", "B", 1)},
         StackMutation::merge("A", "B"),
         {placed("s0", "B", 2), placed("s1", "B", 3), unstacked("sw")}},
        {"dissolve clears every member, those without a position too",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("w", "S")},
         StackMutation::dissolve("S"),
         {unstacked("w"), unstacked("x"), unstacked("y")}},
        {"stored positions are renumbered from 0 by any edit",
         {stackItem("p", "S", 5), stackItem("q", "S", 9), stackItem("r", "S", 12), stackItem("n")},
         StackMutation::add(refs({"n"}), "S", std::nullopt),
         {placed("n", "S", 3), placed("p", "S", 0), placed("q", "S", 1), placed("r", "S", 2)}},
        {"equal stored positions are ordered by raw value",
         {stackItem("IMG_10", "S", 0), stackItem("IMG_2", "S", 0), stackItem("n")},
         StackMutation::add(refs({"n"}), "S", std::nullopt),
         {placed("IMG_10", "S", 1), placed("n", "S", 2)}},
        {"stack identifiers differing in case are different stacks",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("u", "s", 0), stackItem("v", "s", 1)},
         StackMutation::dissolve("s"),
         {unstacked("u"), unstacked("v")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = StackMutationPlanner::plan(c.mutation, c.items);
        EXPECT_TRUE(result.failures.empty());
        ASSERT_TRUE(result.plan.has_value());
        EXPECT_EQ(result.plan->assignments, c.assignments);
    }
}

struct FailureCase {
    const char* name;
    std::vector<SessionCullable> items;
    StackMutation mutation;
    std::vector<StackMutationFailure> failures;
};

TEST(StackMutationPlanner, RefusesEditsItCannotMakeWithTheirReasons)
{
    const FailureCase cases[] = {
        {"create with one member",
         {stackItem("a"), stackItem("b")},
         StackMutation::create("T", refs({"a"})),
         {stackFailure(Reason::tooFewMembers, "T")}},
        {"create with no member",
         {stackItem("a")},
         StackMutation::create("T", {}),
         {stackFailure(Reason::emptyInput, "T")}},
        {"duplicates are tested before the count",
         {stackItem("a")},
         StackMutation::create("T", refs({"a", "a"})),
         {stackFailure(Reason::duplicateRefs, "T")}},
        {"create with an empty identifier",
         {stackItem("a"), stackItem("b")},
         StackMutation::create("", refs({"a", "b"})),
         {stackFailure(Reason::emptyStackID, "")}},
        {"create over an identifier held without a position",
         {stackItem("a"), stackItem("b"), stackItem("w", "T")},
         StackMutation::create("T", refs({"a", "b"})),
         {stackFailure(Reason::stackAlreadyExists, "T")}},
        {"add to a stack no item uses",
         {stackItem("a")},
         StackMutation::add(refs({"a"}), "Nope", std::nullopt),
         {stackFailure(Reason::stackNotFound, "Nope")}},
        {"remove with a repeated ref",
         threeStackedAndLoose(),
         StackMutation::remove(refs({"x", "x"})),
         {stackFailure(Reason::duplicateRefs)}},
        {"reorder over two stacks",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("u", "T", 0), stackItem("v", "T", 1)},
         StackMutation::reorder(refs({"x", "u"}), 0),
         {stackFailure(Reason::refsNotInSameStack)}},
        {"reorder of a stacked and an unstacked item",
         threeStackedAndLoose(),
         StackMutation::reorder(refs({"x", "loose"}), 0),
         {stackFailure(Reason::refsNotInSameStack, "S")}},
        {"reorder of unstacked items fails each, in raw-value order",
         {stackItem("IMG_10"), stackItem("IMG_2")},
         StackMutation::reorder(refs({"IMG_10", "IMG_2"}), 0),
         {refFailure(Reason::refNotStacked, "IMG_2"), refFailure(Reason::refNotStacked, "IMG_10")}},
        {"merge of a stack into itself",
         threeStackedAndLoose(),
         StackMutation::merge("S", "S"),
         {stackFailure(Reason::sameSourceAndTargetStack, "S")}},
        {"merge from a stack without positioned members",
         {stackItem("w", "A"), stackItem("t0", "B", 0), stackItem("t1", "B", 1)},
         StackMutation::merge("A", "B"),
         {stackFailure(Reason::stackNotFound, "A")}},
        {"merge into a missing stack",
         threeStackedAndLoose(),
         StackMutation::merge("S", "Nope"),
         {stackFailure(Reason::stackNotFound, "Nope")}},
        {"dissolve of an unknown stack",
         threeStackedAndLoose(),
         StackMutation::dissolve("Nope"),
         {stackFailure(Reason::stackNotFound, "Nope")}},
        {"dissolve with an empty identifier",
         threeStackedAndLoose(),
         StackMutation::dissolve(""),
         {stackFailure(Reason::emptyStackID, "")}},
        {"an own ref that is not loaded",
         threeStackedAndLoose(),
         StackMutation::remove(refs({"gone"})),
         {refFailure(Reason::notLoaded, "gone"), refFailure(Reason::detailsUnavailable, "gone")}},
        {"an own item without details",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("d", {}, {}, false)},
         StackMutation::add(refs({"d"}), "S", std::nullopt),
         {refFailure(Reason::detailsUnavailable, "d")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = StackMutationPlanner::plan(c.mutation, c.items);
        EXPECT_FALSE(result.plan.has_value());
        EXPECT_EQ(result.failures, c.failures);
    }
}

TEST(StackMutationPlanner, PlansAgainstACopyOfTheState)
{
    const auto state = StackMutationPlanner::makePlanningState(threeStackedAndLoose());
    const auto result = StackMutationPlanner::planAgainstState(StackMutation::dissolve("S"), state);
    ASSERT_TRUE(result.plan.has_value());
    EXPECT_EQ(result.plan->assignments.size(), 3u);
    EXPECT_EQ(state.plannedAssignments, state.storedAssignments);
    EXPECT_TRUE(state.touchedRefs.empty());
    EXPECT_EQ(state.orderedMemberRefsByStackID.value("S"), refs({"x", "y", "z"}));
}

} // namespace
} // namespace kestrum
