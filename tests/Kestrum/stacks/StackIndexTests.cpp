#include "Kestrum/stacks/StackDisplayState.h"
#include "Kestrum/stacks/StackIndex.h"

#include "StackTestItems.h"

#include <gtest/gtest.h>

#include <map>

namespace kestrum {
namespace {

using test::stackItem;
using test::stackRef;

// Stacks by identifier, each with its members' raw values in stack order.
using ExpectedStacks = std::map<QString, std::vector<QString>>;

std::vector<CullableRef> refsOf(const std::vector<QString>& raws)
{
    std::vector<CullableRef> out;
    for (const auto& raw : raws)
        out.push_back(stackRef(raw));
    return out;
}

TEST(StackIndex, DerivesTheValidStacksOfTheItems)
{
    struct Case {
        const char* name;
        std::vector<SessionCullable> items;
        ExpectedStacks stacks;
    };
    const Case cases[] = {
        {"positions 0 and 1 form one stack in position order",
         {stackItem("b", "S", 1), stackItem("a", "S", 0)},
         {{"S", {"a", "b"}}}},
        {"a single member at 0 forms no stack", {stackItem("a", "S", 0), stackItem("b")}, {}},
        {"members at 1, 2 and 3 form no stack",
         {stackItem("a", "S", 1), stackItem("b", "S", 2), stackItem("c", "S", 3)},
         {}},
        {"gaps are accepted",
         {stackItem("c", "S", 9), stackItem("a", "S", 0), stackItem("b", "S", 5)},
         {{"S", {"a", "b", "c"}}}},
        {"duplicate positions are ordered by raw value, digits by value, case ignored",
         {stackItem("IMG_10", "S", 0), stackItem("img_2", "S", 0), stackItem("IMG_1", "S", 0)},
         {{"S", {"IMG_1", "img_2", "IMG_10"}}}},
        {"a negative position comes before 0",
         {stackItem("zero", "S", 0), stackItem("minus", "S", -1)},
         {{"S", {"minus", "zero"}}}},
        {"an identifier without a position, a position without an identifier and missing details are ignored",
         {stackItem("a", "S", 0), stackItem("noPosition", "S"), stackItem("noID", std::nullopt, 1),
          stackItem("noDetails", std::nullopt, std::nullopt, false), stackItem("b", "S", 1)},
         {{"S", {"a", "b"}}}},
        {"the empty text is an identifier like any other",
         {stackItem("a", "", 0), stackItem("b", "", 1)},
         {{"", {"a", "b"}}}},
        {"identifiers are exact texts: case and blanks matter",
         {stackItem("a", "S", 0), stackItem("b", "s", 1), stackItem("c", " S", 0), stackItem("d", "S", 1)},
         {{"S", {"a", "d"}}}},
        {"several stacks side by side",
         {stackItem("a", "S", 0), stackItem("x", "T", 1), stackItem("b", "S", 1), stackItem("y", "T", 0),
          stackItem("loose")},
         {{"S", {"a", "b"}}, {"T", {"y", "x"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StackIndex index(c.items);
        EXPECT_EQ(index.stacksByID.size(), static_cast<qsizetype>(c.stacks.size()));
        std::size_t memberCount = 0;
        for (const auto& [id, raws] : c.stacks) {
            SCOPED_TRACE(id.toStdString());
            const auto members = refsOf(raws);
            ASSERT_TRUE(index.stacksByID.contains(id));
            EXPECT_EQ(index.stacksByID.value(id), (CullableStack{id, members}));
            for (const auto& ref : members) {
                const auto found = index.stackIDByRef.find(ref);
                ASSERT_NE(found, index.stackIDByRef.end()) << ref.rawValue.toStdString();
                EXPECT_EQ(found->second, id);
                // A member's lookup gives the whole stack, every member in order.
                EXPECT_EQ(index.stack(ref), (CullableStack{id, members}));
            }
            memberCount += members.size();
        }
        EXPECT_EQ(index.stackIDByRef.size(), memberCount) << "only members of valid stacks are mapped";
        for (const auto& item : c.items) {
            if (!index.stackIDByRef.contains(item.cullable.ref)) {
                EXPECT_FALSE(index.stack(item.cullable.ref).has_value()) << item.cullable.ref.rawValue.toStdString();
            }
        }
    }
}

TEST(StackIndex, OrdersEqualPositionsByRawValueAloneAndKeepsItemOrderOnFullTies)
{
    // The endpoint takes no part in the order; refs equal in raw value keep
    // the item order.
    const auto onB = [](const QString& raw, std::int64_t position) {
        auto item = stackItem(raw, "S", position);
        const CullableRef ref = stackRef(raw, QStringLiteral("b"));
        auto details = *item.details;
        details.ref = ref;
        details.metadata->ref = ref;
        return SessionCullable{Cullable{ref, raw, {}}, details, true};
    };
    const StackIndex index({onB("IMG_2", 0), stackItem("IMG_2", "S", 0), stackItem("IMG_1", "S", 1)});
    const auto stack = index.stack(stackRef("IMG_1"));
    ASSERT_TRUE(stack.has_value());
    EXPECT_EQ(stack->memberRefs,
              (std::vector<CullableRef>{stackRef("IMG_2", "b"), stackRef("IMG_2"), stackRef("IMG_1")}));
    EXPECT_EQ(stack->firstMemberRef(), stackRef("IMG_2", "b"));
    EXPECT_FALSE(CullableStack{}.firstMemberRef().has_value());
}

TEST(StackDisplayState, ExpandsCollapsesTogglesAndPrunes)
{
    StackDisplayState state;
    EXPECT_TRUE(state.expandedStackIDs.isEmpty());
    EXPECT_FALSE(state.isExpanded("S"));

    state.expand("S");
    state.expand("T");
    EXPECT_TRUE(state.isExpanded("S"));
    state.collapse("S");
    state.collapse("absent");
    EXPECT_EQ(state.expandedStackIDs, (QSet<QString>{"T"}));

    const auto before = state;
    state.toggleExpanded("U");
    EXPECT_TRUE(state.isExpanded("U"));
    state.toggleExpanded("U");
    EXPECT_EQ(state, before) << "toggling twice restores the state";

    state.expand("U");
    state.pruneExpanded({"U", "gone"});
    EXPECT_EQ(state.expandedStackIDs, (QSet<QString>{"U"}));
    state.pruneExpanded({});
    EXPECT_TRUE(state.expandedStackIDs.isEmpty());

    state.expand("A");
    state.expand("B");
    state.collapseAll();
    EXPECT_TRUE(state.expandedStackIDs.isEmpty());
}

} // namespace
} // namespace kestrum
