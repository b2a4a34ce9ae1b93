#include "app/browser/BrowserProjection.h"

#include "Kestrum/model/MediaAssetKind.h"
#include "tests/Kestrum/stacks/StackTestItems.h"

#include <QTimeZone>

#include <QStringList>

#include <gtest/gtest.h>

using namespace vantrel;
using kestrum::test::stackItem;

namespace {

using Kind = kestrum::MediaAssetKind;

// An item of the endpoint "fs" with these files (named `name`.extension).
kestrum::SessionCullable fileItem(const QString& name, const std::vector<std::pair<QString, Kind>>& files)
{
    kestrum::SessionCullable item = stackItem(name);
    for (const auto& [extension, kind] : files)
        item.cullable.assets.emplace_back(
            kestrum::MediaAssetRef{item.cullable.ref.endpointID, "file:///p/" + name + u'.' + extension}, kind,
            name + u'.' + extension);
    return item;
}

// One cell as text: its id, "stack:" and the stack's count for a collapsed
// stack (position/count in an expanded one), "#" and the display index
// when it is not the cell's place counted from 1, "dim" and "preview" for
// its marks.
QString describe(const MediaGridItemPresentation& cell)
{
    QString text = cell.id;
    if (cell.isStackRepresentative)
        text += QStringLiteral(" stack:%1").arg(cell.stackCount);
    if (cell.isStackExpanded)
        text += QStringLiteral(" %1/%2").arg(cell.stackPosition.value_or(0) + 1).arg(cell.stackCount);
    if (cell.displayIndex != cell.position + 1)
        text += QStringLiteral(" #%1").arg(cell.displayIndex.value_or(0));
    if (cell.isDimmedByFilterPreset)
        text += QStringLiteral(" dim");
    if (cell.isAutoStackPreview)
        text += QStringLiteral(" preview");
    return text;
}

// The raw refs that have a display item.
QSet<QString> projectedRefs(const BrowserProjection& projection)
{
    QSet<QString> refs;
    for (const kestrum::StackDisplayItem& item : projection.displayItems)
        refs.insert(item.snapshot.cullable.ref.rawValue);
    return refs;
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
         {"a", "s1 1/3", "s2 2/3", "s3 3/3", "p", "b"}},
        {"list view shows every item on its own",
         [](BrowserProjectionInput& input) { input.viewMode = BrowserViewMode::list; },
         {"a", "s1", "s2", "p", "s3", "b"}},
        {"RAW and non-RAW apart: one cell per file of a pair, no stacks",
         [](BrowserProjectionInput& input) { input.separatesRAWAndNonRAW = true; },
         {"a", "s1", "s2", "representation:1:pfile:///p/p.CR3", "representation:1:pfile:///p/p.JPG", "s3", "b"}},
        {"grouping by day shows every item on its own",
         [](BrowserProjectionInput& input) { input.groupingKey = GridGroupingKey::day; },
         {"a", "s1", "s2", "p", "s3", "b"}},
        {"grouping by stack keeps the stacks",
         [](BrowserProjectionInput& input) { input.groupingKey = GridGroupingKey::stack; },
         {"a", "s1 stack:3", "p", "b"}},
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
        {"filter preset preview mode off changes nothing",
         [](BrowserProjectionInput& input) {
             input.isFilterPresetPreviewActive = true;
             input.filterPresetPreviewMode = FilterPresetPreviewMode::off;
         },
         {"a", "s1 stack:3", "p", "b"}},
        {"showing matches only with no match shows nothing",
         [](BrowserProjectionInput& input) {
             input.isFilterPresetPreviewActive = true;
             input.filterPresetPreviewMode = FilterPresetPreviewMode::showMatchesOnly;
         },
         {}},
        {"narrowing works on entries: a member's match does not keep its collapsed stack",
         [](BrowserProjectionInput& input) {
             input.isFilterPresetPreviewActive = true;
             input.filterPresetPreviewMode = FilterPresetPreviewMode::showMatchesOnly;
             input.filterPresetMatchedRefs = {"s2", "b"};
         },
         {"b"}},
        {"client selection shows matches only, numbered by the reference list",
         [](BrowserProjectionInput& input) {
             input.isClientSelectionPreviewActive = true;
             input.clientSelectionShowsMatchesOnly = true;
             input.clientSelectionMatchedRefs = {"b"};
             input.clientSelectionReferenceRefs = {"a", "s1", "p", "b"};
         },
         {"b #4"}},
        {"client selection without narrowing numbers the listed items",
         [](BrowserProjectionInput& input) {
             input.isClientSelectionPreviewActive = true;
             input.clientSelectionMatchedRefs = {"b"};
             input.clientSelectionReferenceRefs = {"x", "y", "b"};
         },
         {"a", "s1 stack:3", "p", "b #3"}},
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
        const BrowserProjection projection = BrowserProjection::project(input);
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
    const BrowserProjection projection = BrowserProjection::project(input);
    EXPECT_EQ(projectedRefs(projection), (QSet<QString>{"a", "s2"}));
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

TEST(BrowserProjection, RepresentationsOfItemsShownApart)
{
    struct Case {
        const char* name;
        kestrum::SessionCullable item;
        QStringList cells;
    };
    const Case cases[] = {
        {"RAW and JPEG: RAW first",
         fileItem("p", {{"JPG", Kind::processed}, {"CR3", Kind::raw}, {"xmp", Kind::xmp}}),
         {"representation:1:pfile:///p/p.CR3", "representation:1:pfile:///p/p.JPG"}},
        {"a RAW file alone is still its file's cell",
         fileItem("r", {{"NEF", Kind::raw}}),
         {"representation:1:rfile:///p/r.NEF"}},
        {"the byte count of the raw ref leads",
         fileItem("été", {{"JPG", Kind::processed}}),
         {"representation:5:étéfile:///p/été.JPG"}},
        {"two RAW files and a JPEG stay one item",
         fileItem("d", {{"CR3", Kind::raw}, {"DNG", Kind::raw}, {"JPG", Kind::processed}}),
         {"d"}},
        {"a video stays one item", fileItem("v", {{"MOV", Kind::video}}), {"v"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowserProjectionInput input;
        input.projectedSnapshots = {c.item};
        input.separatesRAWAndNonRAW = true;
        const BrowserProjection projection = BrowserProjection::project(input);
        EXPECT_EQ(describe(projection), c.cells);
        EXPECT_EQ(projectedRefs(projection), QSet<QString>{c.item.cullable.ref.rawValue});
        for (const MediaGridItemPresentation& cell : projection.presentations)
            EXPECT_EQ(cell.representedAsset.has_value(), cell.id.startsWith(QStringLiteral("representation:")));
    }
}

TEST(BrowserProjection, StacksAreCountedOverEveryItem)
{
    BrowserProjectionInput input;
    input.allSnapshots = {stackItem("s1", "S", 0), stackItem("s2", "S", 1)};
    input.stackDisplayState.expand("S");
    BrowserProjection projection = BrowserProjection::project(input);
    EXPECT_TRUE(projection.displayItems.empty());
    EXPECT_EQ(projection.stackIndex.stacksByID.keys(), QStringList{"S"}) << "no items shown, the stacks still known";
    EXPECT_EQ(projection.stackDisplayState.expandedStackIDs, QSet<QString>{"S"});

    // Without the session's items the query result is the universe.
    input.allSnapshots.clear();
    input.projectedSnapshots = {stackItem("s1", "S", 0), stackItem("s2", "S", 1), stackItem("a")};
    input.stackDisplayState = {};
    projection = BrowserProjection::project(input);
    EXPECT_EQ(describe(projection), (QStringList{"s1 stack:2", "a"}));
}

TEST(BrowserProjection, RatingsAndPendingRotations)
{
    using Orientation = kestrum::EXIFData::Orientation;
    kestrum::SessionCullable item = kestrum::test::rawJPEGPairItem("p");
    {
        kestrum::CullableDetails details = *item.details;
        details.metadata->payload.workflow.rating = -1;
        details.exif = kestrum::MediaAssetEXIFData{item.cullable.assets[1].ref, {}};
        details.exif->data.orientation = Orientation::rotate90CW;
        details.rawEXIF = kestrum::MediaAssetEXIFData{item.cullable.assets[0].ref, {}};
        details.rawEXIF->data.orientation = Orientation::rotate180;
        item = kestrum::SessionCullable(item.cullable, std::move(details), true);
    }
    struct Case {
        const char* name;
        bool separates;
        std::optional<PendingRotation> rotation;
        // (display, decoded) of each cell.
        std::vector<std::pair<Orientation, Orientation>> orientations;
    };
    const Case cases[] = {
        {"the main file's orientation", false, std::nullopt, {{Orientation::rotate90CW, Orientation::rotate90CW}}},
        {"each file its own orientation",
         true,
         std::nullopt,
         {{Orientation::rotate180, Orientation::rotate180}, {Orientation::rotate90CW, Orientation::rotate90CW}}},
        {"a rotation not yet written turns the display only",
         true,
         PendingRotation{Orientation::rotate90CCW, false},
         {{Orientation::rotate90CCW, Orientation::rotate90CW}, {Orientation::rotate90CCW, Orientation::rotate90CW}}},
        {"a written rotation is what the file decodes to",
         false,
         PendingRotation{Orientation::rotate90CCW, true},
         {{Orientation::rotate90CCW, Orientation::rotate90CCW}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowserProjectionInput input;
        input.projectedSnapshots = {item};
        input.separatesRAWAndNonRAW = c.separates;
        if (c.rotation)
            input.pendingRotations.insert(item.cullable.ref, *c.rotation);
        const BrowserProjection projection = BrowserProjection::project(input);
        ASSERT_EQ(projection.presentations.size(), c.orientations.size());
        for (size_t index = 0; index < c.orientations.size(); ++index) {
            const MediaGridItemPresentation& cell = projection.presentations[index];
            EXPECT_EQ(std::pair(cell.displayOrientation, cell.decodedOrientation), c.orientations[index]);
            EXPECT_EQ(cell.rating, 0);
            EXPECT_TRUE(cell.isRejected);
            EXPECT_EQ(cell.displayIndex, qint64(index) + 1);
        }
    }
}
