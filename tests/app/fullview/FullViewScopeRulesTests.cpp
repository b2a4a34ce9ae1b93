#include "Kestrum/stacks/StackDisplayProjector.h"
#include "app/fullview/FullViewScopeRules.h"
#include "tests/Kestrum/stacks/StackTestItems.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace vantrel;
using kestrum::test::stackItem;
using kestrum::test::stackRef;

namespace {

QStringList rawValues(const std::vector<kestrum::CullableRef>& refs)
{
    QStringList result;
    for (const auto& ref : refs)
        result << ref.rawValue;
    return result;
}

std::vector<kestrum::CullableRef> refsOf(const QStringList& names)
{
    std::vector<kestrum::CullableRef> refs;
    for (const QString& name : names)
        refs.push_back(stackRef(name));
    return refs;
}

// A stack "s" of a0, a1, a2 and the plain items b and c, projected in that
// order with the stack collapsed (the grid shows a0, b, c) or expanded.
FullViewScopeRules::OrderedRefsInput stackedInput(bool expanded = false)
{
    const std::vector<kestrum::SessionCullable> items{stackItem("a0", "s", 0), stackItem("a1", "s", 1),
                                                      stackItem("a2", "s", 2), stackItem("b"), stackItem("c")};
    kestrum::StackDisplayState state;
    if (expanded)
        state.expand("s");
    const auto projection = kestrum::StackDisplayProjector::project(items, {}, items, state);
    FullViewScopeRules::OrderedRefsInput input;
    for (const auto& item : projection.items)
        input.publishedRefs.push_back(item.snapshot.cullable.ref);
    input.publishedDisplayItems = projection.items;
    input.orderedProjectedItems = items;
    input.sourceStackIndex = kestrum::StackIndex(items);
    return input;
}

} // namespace

TEST(FullViewScopeRules, OrderedRefsWithoutStacksFollowThePublishedList)
{
    struct Case {
        const char* name;
        QStringList published;
        QStringList selected;
        QString focused;
        bool separate;
        QStringList expected;
    };
    const Case cases[] = {
        {"one selected item pages through everything",
         {"a", "b", "c", "d", "e"},
         {"b"},
         "b",
         false,
         {"a", "b", "c", "d", "e"}},
        {"nothing selected pages through everything", {"a", "b", "c"}, {}, "a", false, {"a", "b", "c"}},
        {"three selected and a fourth focused give those four",
         {"a", "b", "c", "d", "e", "f"},
         {"e", "a", "c"},
         "d",
         false,
         {"a", "c", "d", "e"}},
        {"a ref shown twice counts once", {"a", "a", "b", "b", "c"}, {}, "a", true, {"a", "b", "c"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FullViewScopeRules::OrderedRefsInput input;
        input.publishedRefs = refsOf(testCase.published);
        input.selectedRefs = refsOf(testCase.selected);
        input.focusedRef = stackRef(testCase.focused);
        input.showsSeparateRepresentations = testCase.separate;
        EXPECT_EQ(rawValues(FullViewScopeRules::orderedRefs(input)), testCase.expected);
    }
}

TEST(FullViewScopeRules, OrderedRefsIncludeMembersOfCollapsedStacks)
{
    auto input = stackedInput();
    ASSERT_EQ(rawValues(input.publishedRefs), (QStringList{"a0", "b", "c"}));
    input.focusedRef = stackRef("a0");
    EXPECT_EQ(rawValues(FullViewScopeRules::orderedRefs(input)), (QStringList{"a0", "a1", "a2", "b", "c"}));

    // Shown apart, the representations are what the full view pages through.
    input.showsSeparateRepresentations = true;
    EXPECT_EQ(rawValues(FullViewScopeRules::orderedRefs(input)), (QStringList{"a0", "b", "c"}));
}

TEST(FullViewScopeRules, OrderedRefsFollowPreviewsThatHideItems)
{
    struct Case {
        const char* name;
        bool filterShowsMatchesOnly;
        bool clientShowsMatchesOnly;
        QStringList expected;
    };
    // "b" matches neither preview.
    const Case cases[] = {
        {"no preview hides", false, false, {"a0", "a1", "a2", "b", "c"}},
        {"filter preset showing matches only", true, false, {"a0", "a1", "a2", "c"}},
        {"client selection showing matches only", false, true, {"a0", "a1", "a2", "c"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto input = stackedInput();
        input.focusedRef = stackRef("a0");
        input.filterPresetShowsMatchesOnly = testCase.filterShowsMatchesOnly;
        input.filterPresetMatchedRefs = {"a0", "a1", "a2", "c"};
        input.clientSelectionShowsMatchesOnly = testCase.clientShowsMatchesOnly;
        input.clientSelectionMatchedRefs = {"a0", "a1", "a2", "c"};
        EXPECT_EQ(rawValues(FullViewScopeRules::orderedRefs(input)), testCase.expected);
    }
}

TEST(FullViewScopeRules, OrderedRefsOfASelectionTakeTheFirstListedStackMember)
{
    struct Case {
        const char* name;
        QStringList selected;
        QString focused;
        QStringList expected;
    };
    const Case cases[] = {
        {"a hidden member brings the stack's first member", {"a2", "c"}, "c", {"a0", "a2", "c"}},
        {"the focused item joins the selection", {"b", "c"}, "a1", {"a1", "b", "c"}},
        {"a projected item neither shown nor in a shown stack is left out", {"b", "c"}, "b", {"b", "c"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto input = stackedInput();
        input.orderedProjectedItems.push_back(stackItem("hidden"));
        input.selectedRefs = refsOf(testCase.selected);
        input.focusedRef = stackRef(testCase.focused);
        EXPECT_EQ(rawValues(FullViewScopeRules::orderedRefs(input)), testCase.expected);
    }
}

TEST(FullViewScopeRules, NavigationGroupsNeedAGridGrouping)
{
    struct Case {
        const char* name;
        BrowserViewMode mode;
        GridGroupingKey key;
        bool hasSimilarityResult;
        int expectedGroups;
    };
    const Case cases[] = {
        {"list view", BrowserViewMode::list, GridGroupingKey::day, false, 0},
        {"no grouping", BrowserViewMode::grid, GridGroupingKey::none, false, 0},
        {"similarity before a result", BrowserViewMode::grid, GridGroupingKey::visualSimilarity, false, 0},
        {"similarity with a result", BrowserViewMode::grid, GridGroupingKey::visualSimilarity, true, 2},
        {"day", BrowserViewMode::grid, GridGroupingKey::day, false, 2},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FullViewScopeRules::NavigationGroupsInput input;
        input.viewMode = testCase.mode;
        input.groupingKey = testCase.key;
        input.hasVisualSimilarityResult = testCase.hasSimilarityResult;
        input.orderedRefs = refsOf({"a", "b", "c"});
        input.sections = {{"1", "One", refsOf({"a", "b"})}, {"2", "Two", refsOf({"c"})}};
        EXPECT_EQ(int(FullViewScopeRules::navigationGroups(input).size()), testCase.expectedGroups);
    }
}

TEST(FullViewScopeRules, NavigationGroupsKeepOnlyOrderedRefs)
{
    FullViewScopeRules::NavigationGroupsInput input;
    input.groupingKey = GridGroupingKey::day;
    input.orderedRefs = refsOf({"a", "c", "d"});
    input.sections = {{"day-1", "1 May", refsOf({"a", "b", "a", "c"})},
                      {"day-2", "2 May", refsOf({"b"})},
                      {"day-3", "3 May", refsOf({"d"})}};
    const auto groups = FullViewScopeRules::navigationGroups(input);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], (FullViewNavigationGroup{"day-1", "1 May", refsOf({"a", "c"})}));
    EXPECT_EQ(groups[1], (FullViewNavigationGroup{"day-3", "3 May", refsOf({"d"})}));
}

TEST(FullViewScopeRules, StackGroupsTakeEveryListedMemberOfTheStack)
{
    // Grouped by stack, the grid's section of a collapsed stack lists only
    // its representative; the full view jumps over all its members.
    auto stacked = stackedInput();
    stacked.focusedRef = stackRef("a0");
    FullViewScopeRules::NavigationGroupsInput input;
    input.groupingKey = GridGroupingKey::stack;
    input.orderedRefs = FullViewScopeRules::orderedRefs(stacked);
    input.stackIDByRef = stacked.sourceStackIndex.stackIDByRef;
    input.sections = {{"stack-s", "Stack", refsOf({"a0"})}, {"loose", "Not Stacked", refsOf({"b", "c"})}};
    const auto groups = FullViewScopeRules::navigationGroups(input);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(rawValues(groups[0].memberRefs), (QStringList{"a0", "a1", "a2"}));
    EXPECT_EQ(rawValues(groups[1].memberRefs), (QStringList{"b", "c"}));

    // Grouped by day, the same section keeps its own items.
    input.groupingKey = GridGroupingKey::day;
    EXPECT_EQ(rawValues(FullViewScopeRules::navigationGroups(input)[0].memberRefs), (QStringList{"a0"}));
}
