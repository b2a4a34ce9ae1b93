#include "app/browser/BrowserProjection.h"

#include "Kestrum/model/MediaAssetKind.h"
#include "tests/Kestrum/stacks/StackTestItems.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace vantrel;
using kestrum::test::stackItem;

namespace {

// One cell as text: its id, "stack:" and the stack's count for a collapsed
// stack, "dim" and "preview" for its marks.
QString describe(const MediaGridItemPresentation& cell)
{
    QString text = cell.id;
    if (cell.isStackRepresentative)
        text += QStringLiteral(" stack:%1").arg(cell.stackCount);
    if (cell.isDimmedByFilterPreset)
        text += QStringLiteral(" dim");
    if (cell.isAutoStackPreview)
        text += QStringLiteral(" preview");
    return text;
}

QStringList describe(const BrowserProjection& projection)
{
    QStringList cells;
    for (const MediaGridItemPresentation& cell : projection.presentations)
        cells << describe(cell);
    return cells;
}

} // namespace

TEST(BrowserProjection, StacksSeparationCustomOrderAndPreviews)
{
    // s1..s3 form stack S; p is a RAW+JPEG pair; a and b are loose.
    const std::vector<kestrum::SessionCullable> items{stackItem("a"),          stackItem("s1", "S", 0),
                                                      stackItem("s2", "S", 1), kestrum::test::rawJPEGPairItem("p"),
                                                      stackItem("s3", "S", 2), stackItem("b")};
    struct Case {
        const char* name;
        std::function<void(BrowserProjectionInput&)> setUp;
        QStringList cells;
    };
    const Case cases[] = {
        {"a collapsed stack shows its representative", [](BrowserProjectionInput&) {}, {"a", "s1 stack:3", "p", "b"}},
        {"an expanded stack shows its members",
         [](BrowserProjectionInput& input) { input.stackDisplayState.expand("S"); },
         {"a", "s1", "s2", "s3", "p", "b"}},
        {"list view shows every item on its own",
         [](BrowserProjectionInput& input) { input.viewMode = BrowserViewMode::list; },
         {"a", "s1", "s2", "p", "s3", "b"}},
        {"RAW and non-RAW apart: one cell per file of a pair, no stacks",
         [](BrowserProjectionInput& input) { input.separatesRAWAndNonRAW = true; },
         {"a", "s1", "s2", "p#representation=file:///p/p.CR3", "p#representation=file:///p/p.JPG", "s3", "b"}},
        {"RAW separation is a grid option",
         [](BrowserProjectionInput& input) {
             input.separatesRAWAndNonRAW = true;
             input.viewMode = BrowserViewMode::list;
         },
         {"a", "s1", "s2", "p", "s3", "b"}},
        {"custom order: positioned items first, the rest in query order",
         [](BrowserProjectionInput& input) {
             input.isCustomOrderActive = true;
             input.customOrderPositions = {{"b", 0}, {"p", 1}};
         },
         {"b", "p", "a", "s1 stack:3"}},
        {"custom order does not apply in list view",
         [](BrowserProjectionInput& input) {
             input.isCustomOrderActive = true;
             input.customOrderPositions = {{"b", 0}};
             input.viewMode = BrowserViewMode::list;
         },
         {"a", "s1", "s2", "p", "s3", "b"}},
        {"filter preset preview dims non-matches",
         [](BrowserProjectionInput& input) {
             input.isFilterPresetPreviewActive = true;
             input.filterPresetMatchedRefs = {"a", "p"};
         },
         {"a", "s1 stack:3 dim", "p", "b dim"}},
        {"filter preset preview shows matches only",
         [](BrowserProjectionInput& input) {
             input.isFilterPresetPreviewActive = true;
             input.filterPresetPreviewMode = FilterPresetPreviewMode::showMatchesOnly;
             input.filterPresetMatchedRefs = {"a", "p"};
         },
         {"a", "p"}},
        {"an inactive preview changes nothing",
         [](BrowserProjectionInput& input) {
             input.filterPresetPreviewMode = FilterPresetPreviewMode::showMatchesOnly;
             input.filterPresetMatchedRefs = {"a"};
         },
         {"a", "s1 stack:3", "p", "b"}},
        {"client selection shows matches only",
         [](BrowserProjectionInput& input) {
             input.isClientSelectionPreviewActive = true;
             input.clientSelectionShowsMatchesOnly = true;
             input.clientSelectionMatchedRefs = {"b"};
         },
         {"b"}},
        {"auto-stack preview marks its items",
         [](BrowserProjectionInput& input) {
             input.autoStackPreviewRefs = {"a", "b"};
         },
         {"a preview", "s1 stack:3", "p", "b preview"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowserProjectionInput input;
        input.projectedSnapshots = items;
        input.allSnapshots = items;
        c.setUp(input);
        const BrowserProjection projection = BrowserProjection::build(input);
        EXPECT_EQ(describe(projection), c.cells);
        ASSERT_EQ(projection.presentations.size(), projection.displayItems.size());
        for (size_t index = 0; index < projection.presentations.size(); ++index)
            EXPECT_EQ(projection.presentations[index].position, qint64(index));
    }
}

TEST(BrowserProjection, StackMembershipAndVisibility)
{
    // s2 passes the query; its stack's other members are hidden by it.
    BrowserProjectionInput input;
    input.projectedSnapshots = {stackItem("a"), stackItem("s2", "S", 1)};
    input.allSnapshots = {stackItem("a"), stackItem("s1", "S", 0), stackItem("s2", "S", 1)};
    input.stackDisplayState.expand("S");
    input.stackDisplayState.expand("gone");
    const BrowserProjection projection = BrowserProjection::build(input);
    EXPECT_EQ(projection.visibleRefs, (QSet<QString>{"a", "s2"}));
    EXPECT_EQ(projection.stackIDByRef, (QHash<QString, QString>{{"s1", "S"}, {"s2", "S"}}));
    EXPECT_EQ(projection.stackDisplayState.expandedStackIDs, QSet<QString>{"S"}) << "stacks that are gone collapse";
}

TEST(BrowserProjection, CustomOrderKeepsTiesAndUnpositionedItemsInPlace)
{
    const std::vector<kestrum::SessionCullable> items{stackItem("a"), stackItem("b"), stackItem("c"), stackItem("d")};
    const auto order = [](const std::vector<kestrum::SessionCullable>& result) {
        QStringList names;
        for (const auto& item : result)
            names << item.cullable.ref.rawValue;
        return names;
    };
    EXPECT_EQ(order(BrowserProjection::applyCustomOrder(items, {{"d", 0}}, false)), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(order(BrowserProjection::applyCustomOrder(items, {{"d", 0}, {"c", 1}, {"b", 1}}, true)),
              (QStringList{"d", "b", "c", "a"}));
}
