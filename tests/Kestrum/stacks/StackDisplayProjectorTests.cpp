#include "Kestrum/stacks/StackDisplayProjector.h"

#include "StackTestItems.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::stackItem;
using test::stackRef;

// One expected row: the shown item and the stack fields.
struct ExpectedRow {
    QString raw;
    std::optional<QString> stackID;
    bool representative = false;
    bool expanded = false;
    std::optional<std::int64_t> position;
    std::int64_t count = 0;
};

ExpectedRow plainRow(const QString& raw)
{
    return {raw, std::nullopt, false, false, std::nullopt, 0};
}

ExpectedRow collapsedRow(const QString& raw, const QString& stackID, std::int64_t position, std::int64_t count)
{
    return {raw, stackID, true, false, position, count};
}

ExpectedRow expandedRow(const QString& raw, const QString& stackID, std::int64_t position, std::int64_t count)
{
    return {raw, stackID, false, true, position, count};
}

// The three members of stack S (m1, m2, m3 at 0, 1, 2) and two loose items.
std::vector<SessionCullable> indexedItems()
{
    return {stackItem("m1", "S", 0), stackItem("m2", "S", 1), stackItem("m3", "S", 2), stackItem("loose"),
            stackItem("other")};
}

SessionCullable indexedItem(const QString& raw)
{
    for (const auto& item : indexedItems()) {
        if (item.cullable.ref.rawValue == raw)
            return item;
    }
    return stackItem(raw);
}

std::vector<SessionCullable> displayOf(std::initializer_list<const char*> raws)
{
    std::vector<SessionCullable> out;
    for (const char* raw : raws)
        out.push_back(indexedItem(QString::fromUtf8(raw)));
    return out;
}

StackDisplayState expandedState(std::initializer_list<const char*> ids)
{
    StackDisplayState state;
    for (const char* id : ids)
        state.expand(QString::fromUtf8(id));
    return state;
}

void expectRows(const StackDisplayProjection& projection, const std::vector<SessionCullable>& display,
                const std::vector<ExpectedRow>& expected)
{
    ASSERT_EQ(projection.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const auto& row = projection.items[i];
        const auto& want = expected[i];
        EXPECT_EQ(row.snapshot.cullable.ref, stackRef(want.raw));
        const auto shown = std::find_if(display.begin(), display.end(), [&](const SessionCullable& item) {
            return item.cullable.ref == row.snapshot.cullable.ref;
        });
        ASSERT_NE(shown, display.end());
        EXPECT_EQ(row.snapshot, *shown) << "the row carries the displayed item";
        EXPECT_EQ(row.stack ? std::optional<QString>(row.stack->id) : std::nullopt, want.stackID);
        if (row.stack) {
            EXPECT_EQ(row.stack, projection.stackIndex.stack(row.snapshot.cullable.ref)) << "the whole stack";
        }
        EXPECT_EQ(row.isStackRepresentative, want.representative);
        EXPECT_EQ(row.isStackExpanded, want.expanded);
        EXPECT_EQ(row.stackPosition, want.position);
        EXPECT_EQ(row.stackCount, want.count);
    }
}

TEST(StackDisplayProjector, ProjectsCollapsedAndExpandedStacks)
{
    struct Case {
        const char* name;
        std::vector<SessionCullable> display;
        StackDisplayState state;
        std::vector<ExpectedRow> rows;
    };
    const Case cases[] = {
        {"an empty display list gives no rows", {}, {}, {}},
        {"a collapsed stack shown whole takes one row, its first member",
         displayOf({"m1", "m2", "loose", "m3"}),
         {},
         {collapsedRow("m1", "S", 0, 3), plainRow("loose")}},
        {"with the first member filtered out the second stands for the stack",
         displayOf({"m2", "m3", "loose"}),
         {},
         {collapsedRow("m2", "S", 1, 3), plainRow("loose")}},
        {"a collapsed stack stands where its first visible member stands",
         displayOf({"m2", "loose", "m1", "m3"}),
         {},
         {plainRow("loose"), collapsedRow("m1", "S", 0, 3)}},
        {"an expanded stack shows its members in stack order at its first member's place",
         displayOf({"m3", "loose", "m1", "other", "m2"}),
         expandedState({"S"}),
         {plainRow("loose"), expandedRow("m1", "S", 0, 3), expandedRow("m2", "S", 1, 3), expandedRow("m3", "S", 2, 3),
          plainRow("other")}},
        {"an expanded stack shows only its visible members, with their places",
         displayOf({"loose", "m3", "m2"}),
         expandedState({"S"}),
         {plainRow("loose"), expandedRow("m2", "S", 1, 3), expandedRow("m3", "S", 2, 3)}},
        {"a stack whose members are all filtered out takes no row",
         displayOf({"loose", "other"}),
         expandedState({"S"}),
         {plainRow("loose"), plainRow("other")}},
        {"an expanded identifier that matches no stack has no effect",
         displayOf({"m1", "m2", "m3", "loose"}),
         expandedState({"gone", "loose"}),
         {collapsedRow("m1", "S", 0, 3), plainRow("loose")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto projection = StackDisplayProjector::project(c.display, {}, indexedItems(), c.state);
        expectRows(projection, c.display, c.rows);
        EXPECT_EQ(projection.stackIndex, StackIndex(indexedItems())) << "the index comes from the index list";
        EXPECT_TRUE(projection.missingDetailsForAccurateEvaluation.empty());
    }
}

TEST(StackDisplayProjector, ShowsItemsOutsideValidStacksAsPlainRows)
{
    struct Case {
        const char* name;
        std::vector<SessionCullable> index;
        std::vector<SessionCullable> display;
        std::vector<ExpectedRow> rows;
    };
    const Case cases[] = {
        {"a single item with an identifier",
         {stackItem("a", "L", 0), stackItem("b")},
         {stackItem("a", "L", 0), stackItem("b")},
         {plainRow("a"), plainRow("b")}},
        {"members without a position 0",
         {stackItem("a", "N", 1), stackItem("b", "N", 2)},
         {stackItem("a", "N", 1), stackItem("b", "N", 2)},
         {plainRow("a"), plainRow("b")}},
        {"a displayed item that the index list lacks",
         {stackItem("a", "S", 0)},
         {stackItem("a", "S", 0), stackItem("b", "S", 1)},
         {plainRow("a"), plainRow("b")}},
        {"index items without details are no members and are not counted",
         {stackItem("a", "S", 0), stackItem("b", "S", 1), stackItem("c", std::nullopt, std::nullopt, false)},
         {stackItem("a", "S", 0), stackItem("b", "S", 1), stackItem("c", "S", 2)},
         {collapsedRow("a", "S", 0, 2), plainRow("c")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRows(StackDisplayProjector::project(c.display, {}, c.index, expandedState({})), c.display, c.rows);
    }
}

TEST(StackDisplayProjector, ReportsDisplayedItemsWithoutDetails)
{
    // The usual case: both lists hold the same items, x still without
    // details; x is a plain row and the stack of a and b is unaffected.
    const std::vector<SessionCullable> items{stackItem("x", std::nullopt, std::nullopt, false), stackItem("a", "S", 0),
                                             stackItem("b", "S", 1)};
    const std::vector<SessionCullable> display{items[0], items[2], items[1]};
    const auto projection = StackDisplayProjector::project(display, {stackRef("passedIn")}, items, expandedState({}));
    expectRows(projection, display, {plainRow("x"), collapsedRow("a", "S", 0, 2)});
    EXPECT_EQ(projection.missingDetailsForAccurateEvaluation,
              (std::unordered_set<CullableRef>{stackRef("passedIn"), stackRef("x")}));
}

TEST(StackDisplayProjector, ShowsADisplayedMemberWithoutDetailsAsAPlainRow)
{
    // m1 is a member by the index list but its displayed copy has no details:
    // it is a plain row, and it stays the stack's first visible member, so
    // the stack takes no row of its own.
    const std::vector<SessionCullable> display{stackItem("m1", std::nullopt, std::nullopt, false), indexedItem("m2"),
                                               indexedItem("m3"), indexedItem("loose")};
    const auto projection = StackDisplayProjector::project(display, {}, indexedItems(), expandedState({}));
    expectRows(projection, display, {plainRow("m1"), plainRow("loose")});
    EXPECT_EQ(projection.missingDetailsForAccurateEvaluation, (std::unordered_set<CullableRef>{stackRef("m1")}));
}

TEST(StackDisplayProjector, StartsANewTabWithTheEmptyProjection)
{
    EXPECT_EQ(StackDisplayProjector::project({}, {}, {}, {}), StackDisplayProjection{});
}

} // namespace
} // namespace kestrum
