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
        {"create takes members out of two stacks, dissolving the one left with one member",
         {stackItem("a", "S", 0), stackItem("b", "S", 1), stackItem("c", "S", 2), stackItem("d", "T", 0),
          stackItem("e", "T", 1)},
         StackMutation::create("N", refs({"c", "d"})),
         {placed("c", "N", 0), placed("d", "N", 1), unstacked("e")}},
        {"create over members stacked without a position",
         {stackItem("w", "S"), stackItem("c")},
         StackMutation::create("T", refs({"w", "c"})),
         {placed("c", "T", 1), placed("w", "T", 0)}},
        {"add moves a member out of another stack and closes that one up",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("u", "T", 0), stackItem("v", "T", 1),
          stackItem("w", "T", 2)},
         StackMutation::add(refs({"v"}), "S", 1),
         {placed("v", "S", 1), placed("w", "T", 1), placed("y", "S", 2)}},
        {"add ignores refs already in the stack and inserts the rest as one block",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("z", "S", 2), stackItem("n1"), stackItem("n2")},
         StackMutation::add(refs({"n2", "y", "n1"}), "S", 1),
         {placed("n1", "S", 2), placed("n2", "S", 1), placed("y", "S", 3), placed("z", "S", 4)}},
        {"add gives a member without a position its place",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("w", "S")},
         StackMutation::add(refs({"w"}), "S", std::nullopt),
         {placed("w", "S", 2)}},
        {"remove two of three members dissolves the stack",
         threeStackedAndLoose(),
         StackMutation::remove(refs({"x", "y"})),
         {unstacked("x"), unstacked("y"), unstacked("z")}},
        {"reorder moves one member to the front",
         threeStackedAndLoose(),
         StackMutation::reorder(refs({"y"}), 0),
         {placed("x", "S", 1), placed("y", "S", 0)}},
        {"reorder renumbers stored gaps as well",
         {stackItem("p", "S", 5), stackItem("q", "S", 9), stackItem("r", "S", 12)},
         StackMutation::reorder(refs({"r"}), 1),
         {placed("p", "S", 0), placed("q", "S", 2), placed("r", "S", 1)}},
        {"merge leaves the target's members without a position as they are",
         {stackItem("s0", "A", 0), stackItem("s1", "A", 1), stackItem("t0", "B", 0), stackItem("t1", "B", 1),
          stackItem("tw", "B")},
         StackMutation::merge("A", "B"),
         {placed("s0", "B", 2), placed("s1", "B", 3)}},
        {"merge renumbers a target with gaps before appending",
         {stackItem("s0", "A", 3), stackItem("t0", "B", 4), stackItem("t1", "B", 8)},
         StackMutation::merge("A", "B"),
         {placed("s0", "B", 2), placed("t0", "B", 0), placed("t1", "B", 1)}},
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
        {"create over an identifier of a positioned stack",
         threeStackedAndLoose(),
         StackMutation::create("S", refs({"loose", "x"})),
         {stackFailure(Reason::stackAlreadyExists, "S")}},
        {"the identifier is checked before the refs",
         {stackItem("a")},
         StackMutation::create("", refs({"a", "a"})),
         {stackFailure(Reason::emptyStackID, "")}},
        {"add with an empty identifier and no refs",
         {stackItem("a")},
         StackMutation::add({}, "", 0),
         {stackFailure(Reason::emptyStackID, "")}},
        {"add with no refs",
         threeStackedAndLoose(),
         StackMutation::add({}, "S", 0),
         {stackFailure(Reason::emptyInput, "S")}},
        {"add to a stack whose members all lack a position",
         {stackItem("w1", "W"), stackItem("w2", "W"), stackItem("a")},
         StackMutation::add(refs({"a"}), "W", std::nullopt),
         {stackFailure(Reason::stackNotFound, "W")}},
        {"remove with no refs", threeStackedAndLoose(), StackMutation::remove({}), {stackFailure(Reason::emptyInput)}},
        {"the shape is checked before availability",
         threeStackedAndLoose(),
         StackMutation::reorder(refs({"gone", "gone"}), 0),
         {stackFailure(Reason::duplicateRefs)}},
        {"merge with an empty source",
         threeStackedAndLoose(),
         StackMutation::merge("", ""),
         {stackFailure(Reason::emptyStackID, "")}},
        {"merge with an empty target",
         threeStackedAndLoose(),
         StackMutation::merge("S", ""),
         {stackFailure(Reason::emptyStackID, "")}},
        {"merge into a stack whose members all lack a position",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("w", "W")},
         StackMutation::merge("S", "W"),
         {stackFailure(Reason::stackNotFound, "W")}},
        {"reorder over two stacks and an unstacked item",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("u", "T", 0), stackItem("v", "T", 1),
          stackItem("loose")},
         StackMutation::reorder(refs({"loose", "x", "u"}), 0),
         {stackFailure(Reason::refsNotInSameStack)}},
        {"reorder of an item stacked without a position",
         {stackItem("x", "S", 0), stackItem("y", "S", 1), stackItem("w", "S")},
         StackMutation::reorder(refs({"w", "x"}), 0),
         {stackFailure(Reason::refsNotInSameStack, "S")}},
        {"unloaded refs fail in raw-value order, each not loaded before its details",
         threeStackedAndLoose(),
         StackMutation::create("N", refs({"IMG_10", "x", "IMG_2"})),
         {refFailure(Reason::notLoaded, "IMG_2"), refFailure(Reason::detailsUnavailable, "IMG_2"),
          refFailure(Reason::notLoaded, "IMG_10"), refFailure(Reason::detailsUnavailable, "IMG_10")}},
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

TEST(StackMutationPlanner, OrdersFailuresByRefThenStack)
{
    const StackMutationFailure tenNotLoaded{stackRef("IMG_10"), std::nullopt, Reason::notLoaded};
    const StackMutationFailure tenUnavailable{stackRef("IMG_10"), std::nullopt, Reason::detailsUnavailable};
    const StackMutationFailure stackB{std::nullopt, "b", Reason::stackNotFound};
    const StackMutationFailure twoInZ{stackRef("IMG_2"), "z", Reason::detailsUnavailable};
    const StackMutationFailure request{std::nullopt, std::nullopt, Reason::emptyInput};
    const StackMutationFailure twoElsewhere{stackRef("IMG_2", "other"), std::nullopt, Reason::notLoaded};
    const StackMutationFailure twoInA{stackRef("IMG_2"), "a", Reason::refNotStacked};
    const StackMutationFailure stackTen{std::nullopt, "s10", Reason::stackNotFound};
    const StackMutationFailure stackTwo{std::nullopt, "s2", Reason::stackNotFound};

    std::vector<StackMutationFailure> failures{tenNotLoaded, stackB,         twoInZ, request, stackTen,
                                               twoElsewhere, tenUnavailable, twoInA, stackTwo};
    StackMutationPlanner::sortByFailureOrder(failures);
    // Refs first by raw value (the endpoint takes no part; an absent stack
    // counts as empty text), then the rest by stack; full ties keep their
    // order whatever the reason.
    EXPECT_EQ(failures, (std::vector<StackMutationFailure>{twoElsewhere, twoInA, twoInZ, tenNotLoaded, tenUnavailable,
                                                           request, stackB, stackTwo, stackTen}));
}

TEST(StackMutationPlanner, ReadsStackedItemsAndPositionedMembers)
{
    // Unlike the stack index, the planner takes no stack from an empty
    // identifier, counts members without a position, and needs neither two
    // members nor one at position 0.
    const auto state = StackMutationPlanner::makePlanningState(
        {stackItem("x", "S", 5), stackItem("y", "S", 0), stackItem("w", "S"), stackItem("e", "", 0),
         stackItem("n", std::nullopt, std::nullopt, false), stackItem("IMG_10", "T", 3), stackItem("IMG_2", "T", 3),
         stackItem("solo", "U", 7)});
    EXPECT_EQ(state.itemsByRef.size(), 8u);
    EXPECT_EQ(state.storedAssignments,
              (std::unordered_map<CullableRef, RawStackAssignment>{{stackRef("x"), {"S", 5}},
                                                                   {stackRef("y"), {"S", 0}},
                                                                   {stackRef("IMG_10"), {"T", 3}},
                                                                   {stackRef("IMG_2"), {"T", 3}},
                                                                   {stackRef("solo"), {"U", 7}}}));
    EXPECT_EQ(state.stackIDByRef, (std::unordered_map<CullableRef, QString>{{stackRef("x"), "S"},
                                                                            {stackRef("y"), "S"},
                                                                            {stackRef("w"), "S"},
                                                                            {stackRef("IMG_10"), "T"},
                                                                            {stackRef("IMG_2"), "T"},
                                                                            {stackRef("solo"), "U"}}));
    EXPECT_EQ(state.memberRefsByStackID.value("S"),
              (std::unordered_set<CullableRef>{stackRef("x"), stackRef("y"), stackRef("w")}));
    EXPECT_FALSE(state.memberRefsByStackID.contains(""));
    EXPECT_EQ(state.orderedMemberRefsByStackID.size(), 3);
    EXPECT_EQ(state.orderedMemberRefsByStackID.value("S"), refs({"y", "x"}));
    EXPECT_EQ(state.orderedMemberRefsByStackID.value("T"), refs({"IMG_2", "IMG_10"}));
    EXPECT_EQ(state.orderedMemberRefsByStackID.value("U"), refs({"solo"}));
    EXPECT_EQ(state.plannedAssignments, state.storedAssignments);
    EXPECT_TRUE(state.touchedRefs.empty());
    EXPECT_TRUE(state.touchedStackIDs.isEmpty());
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
