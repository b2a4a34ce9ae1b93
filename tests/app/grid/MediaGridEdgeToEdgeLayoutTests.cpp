#include "app/grid/MediaGridEdgeToEdgeLayout.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace vantrel {
namespace {

using Layout = MediaGridEdgeToEdgeLayout;
using Path = Layout::IndexPath;

Layout makeLayout(double width, std::vector<int> counts, bool headers = false)
{
    Layout layout;
    layout.setShowsSectionHeaders(headers);
    layout.prepare(width, std::move(counts));
    return layout;
}

// Every item whose frame intersects the rectangle, found by visiting them
// all: what the row arithmetic must agree with.
std::vector<Path> scanItemsInRect(const Layout& layout, const QRectF& rect)
{
    std::vector<Path> result;
    for (int section = 0; section < layout.numberOfSections(); ++section) {
        for (int item = 0; item < layout.numberOfItems(section); ++item) {
            if (layout.itemFrame({section, item})->intersects(rect))
                result.push_back({section, item});
        }
    }
    return result;
}

TEST(MediaGridEdgeToEdgeLayoutTests, metricsTileTheWholeWidthWithTheFirstColumnsWider)
{
    struct Case {
        double width;
        double minimumCellWidth;
        std::vector<int> columnWidths;
        int rowHeight;
    };
    const Case cases[] = {
        {970.5, 160, {162, 162, 162, 162, 161, 161}, 162},
        {100.9, 160, {100}, 100}, // narrower than a cell: one column
        {320, 160, {160, 160}, 160},
        {319.99, 160, {319}, 319},
        {1000, 150, {167, 167, 167, 167, 166, 166}, 167},
        {3, 0, {3}, 3},       // no minimum: never a division by zero
        {3, 1, {1, 1, 1}, 1}, // never more columns than points
        {0, 160, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " / " << c.minimumCellWidth);
        const auto metrics = Layout::Metrics::make(c.width, c.minimumCellWidth);
        ASSERT_EQ(metrics.columnCount, int(c.columnWidths.size()));
        int origin = 0;
        for (int column = 0; column < metrics.columnCount; ++column) {
            EXPECT_EQ(metrics.columnOrigin(column), origin) << column;
            EXPECT_EQ(metrics.columnWidth(column), c.columnWidths[size_t(column)]) << column;
            origin += c.columnWidths[size_t(column)];
        }
        EXPECT_EQ(origin, int(c.width));
        EXPECT_EQ(metrics.rowHeight, c.rowHeight);
    }
}

TEST(MediaGridEdgeToEdgeLayoutTests, sectionsStackWithHeadersAndSpacingOnlyWhileHeadersShow)
{
    struct Case {
        const char* name;
        std::vector<int> counts;
        bool headers;
        std::vector<std::optional<double>> headerTops;
        std::vector<std::optional<double>> firstCellTops;
        double contentHeight;
    };
    const Case cases[] = {
        {"headers on", {7, 3}, true, {0, 404}, {32, 436}, 598},
        {"headers off", {7, 3}, false, {std::nullopt, std::nullopt}, {0, 324}, 486},
        {"empty middle section", {7, 0, 3}, true, {0, 404, 484}, {32, std::nullopt, 516}, 678},
        {"empty last section", {7, 0}, true, {0, 404}, {32, std::nullopt}, 436},
        {"no sections", {}, true, {}, {}, 0},
        {"full rows", {6, 12}, false, {std::nullopt, std::nullopt}, {0, 162}, 486},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout layout = makeLayout(970.5, c.counts, c.headers);
        EXPECT_EQ(layout.contentSize(), QSizeF(970.5, c.contentHeight));
        for (size_t section = 0; section < c.counts.size(); ++section) {
            SCOPED_TRACE(section);
            const auto header = layout.headerFrame(int(section));
            EXPECT_EQ(header.has_value(), c.headerTops[section].has_value());
            if (header && c.headerTops[section]) {
                EXPECT_EQ(*header, QRectF(0, *c.headerTops[section], 970.5, 32));
            }
            const auto cell = layout.itemFrame({int(section), 0});
            EXPECT_EQ(cell.has_value(), c.firstCellTops[section].has_value());
            if (cell && c.firstCellTops[section]) {
                EXPECT_EQ(*cell, QRectF(0, *c.firstCellTops[section], 162, 162));
            }
        }
    }
}

TEST(MediaGridEdgeToEdgeLayoutTests, cellsOfARowCoverTheWholeWidthAndLookupsCheckTheirBounds)
{
    const Layout layout = makeLayout(970.5, {7, 3}, true);
    EXPECT_EQ(layout.itemFrame({0, 4}), QRectF(648, 32, 161, 162));
    EXPECT_EQ(layout.itemFrame({0, 5}), QRectF(809, 32, 161, 162));
    EXPECT_EQ(layout.itemFrame({0, 6}), QRectF(0, 194, 162, 162));
    EXPECT_EQ(layout.itemFrame({1, 2}), QRectF(324, 436, 162, 162));
    for (const Path path : {Path{0, 7}, Path{1, 3}, Path{2, 0}, Path{-1, 0}, Path{0, -1}})
        EXPECT_FALSE(layout.itemFrame(path)) << path.section << "," << path.item;
    EXPECT_FALSE(layout.headerFrame(2));
    EXPECT_FALSE(layout.headerFrame(-1));
}

TEST(MediaGridEdgeToEdgeLayoutTests, aWidthThatIsNotPositiveKeepsTheLastSizeButLaysOutNothing)
{
    Layout layout = makeLayout(970.5, {7, 3}, true);
    for (const double width : {0.0, -20.0, std::nan("")}) {
        layout.prepare(width, {7, 3});
        EXPECT_EQ(layout.contentSize(), QSizeF(970.5, 598)) << width;
        EXPECT_EQ(layout.lastLayoutWidth(), 970.5);
        EXPECT_FALSE(layout.itemFrame({0, 0}));
        EXPECT_FALSE(layout.headerFrame(0));
        EXPECT_TRUE(layout.indexPathsInRect(QRectF(0, 0, 1000, 1000)).empty());
        EXPECT_FALSE(layout.insertionTarget(QPointF(10, 10), 10));
    }
}

TEST(MediaGridEdgeToEdgeLayoutTests, theCellSizeIsClampedToTheGridItemSizes)
{
    struct Case {
        double requested;
        bool changed;
        double stored;
        int columnsAt970;
    };
    const Case cases[] = {
        {160, false, 160, 6}, // the current value: nothing happens
        {0, true, 150, 6},    // zero would leave no column width to divide by
        {-40, true, 150, 6},
        {1e12, true, 550, 1},
        {200, true, 200, 4},
        {std::nan(""), false, 160, 6},
        {std::numeric_limits<double>::infinity(), false, 160, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        Layout layout = makeLayout(970.5, {20});
        const auto change = layout.setMinimumCellWidth(c.requested, QRectF(0, 0, 970.5, 600));
        EXPECT_EQ(change.changed, c.changed);
        EXPECT_EQ(layout.minimumCellWidth(), c.stored);
        EXPECT_EQ(layout.metrics().columnCount, c.columnsAt970);
        EXPECT_EQ(layout.itemFrame({0, 0})->width(), layout.metrics().columnWidth(0));
    }
}

TEST(MediaGridEdgeToEdgeLayoutTests, anInsertionGapMovesTheItemsFromItsIndexOnwards)
{
    struct Case {
        const char* name;
        std::optional<Layout::InsertionGap> gap;
        std::vector<int> itemSlots; // of items 0 to 6 of section 0
        double section1Top;         // its header, headers on
    };
    const Case cases[] = {
        {"gap of two at 3", Layout::InsertionGap{3, 0, 2}, {0, 1, 2, 5, 6, 7, 8}, 404},
        {"gap at the end opens a new row", Layout::InsertionGap{7, 0, 1}, {0, 1, 2, 3, 4, 5, 6}, 404},
        {"a gap that needs another row", Layout::InsertionGap{7, 0, 6}, {0, 1, 2, 3, 4, 5, 6}, 566},
        {"index beyond the section", Layout::InsertionGap{8, 0, 2}, {0, 1, 2, 3, 4, 5, 6}, 404},
        {"another section", Layout::InsertionGap{3, 1, 2}, {0, 1, 2, 3, 4, 5, 6}, 404},
        {"no slots", Layout::InsertionGap{3, 0, 0}, {0, 1, 2, 3, 4, 5, 6}, 404},
        {"negative slots count as none", Layout::InsertionGap{3, 0, -4}, {0, 1, 2, 3, 4, 5, 6}, 404},
        {"no gap", std::nullopt, {0, 1, 2, 3, 4, 5, 6}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout = makeLayout(970.5, {7, 3}, true);
        layout.setInsertionGap(c.gap);
        for (int item = 0; item < 7; ++item) {
            const int slot = c.itemSlots[size_t(item)];
            const auto frame = layout.itemFrame({0, item});
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->topLeft(), QPointF(layout.metrics().columnOrigin(slot % 6), 32 + slot / 6 * 162)) << item;
        }
        EXPECT_EQ(layout.headerFrame(1)->top(), c.section1Top);
        // Section 1 is never touched by a gap of section 0.
        EXPECT_EQ(layout.itemFrame({1, 0})->top(), c.section1Top + 32);
    }
}

TEST(MediaGridEdgeToEdgeLayoutTests, itemsInARectangleAreExactlyThoseAScanFinds)
{
    struct Case {
        const char* name;
        double width;
        std::vector<int> counts;
        bool headers;
        std::optional<Layout::InsertionGap> gap;
    };
    const Case cases[] = {
        {"two sections with headers", 970.5, {7, 3}, true, std::nullopt},
        {"sections without headers", 970.5, {7, 0, 13, 1}, false, std::nullopt},
        {"empty sections with headers", 700, {0, 5, 0, 0, 9}, true, std::nullopt},
        {"gap in a middle section", 970.5, {4, 11, 6}, true, Layout::InsertionGap{9, 1, 3}},
        {"gap before every item", 500, {4, 11}, false, Layout::InsertionGap{4, 1, 2}},
        {"one narrow column", 90.5, {5, 5}, true, std::nullopt},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout = makeLayout(c.width, c.counts, c.headers);
        layout.setInsertionGap(c.gap);
        const double height = layout.contentSize().height();
        std::uniform_real_distribution<double> x(-50, c.width + 50);
        std::uniform_real_distribution<double> y(-50, height + 50);
        std::uniform_real_distribution<double> size(0, 700);
        std::vector<QRectF> rects = {
            QRectF(0, 0, c.width, height),
            // Exactly on cell edges: touching is not intersecting.
            QRectF(162, 194, 162, 162), QRectF(0, 356, 970.5, 48), QRectF(0, 355.5, 970.5, 1), QRectF(0, 32, 1, 1),
            QRectF(0, 0, 0, 100), // empty
        };
        for (int i = 0; i < 400; ++i)
            rects.emplace_back(x(random), y(random), size(random), size(random));
        for (const QRectF& rect : rects) {
            SCOPED_TRACE(testing::Message()
                         << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height());
            EXPECT_EQ(layout.indexPathsInRect(rect), scanItemsInRect(layout, rect));
        }
    }
}

TEST(MediaGridEdgeToEdgeLayoutTests, aPinnedHeaderFollowsTheTopUntilItsSectionEnds)
{
    // Headers at 0 and 404; section 0 ends at 356, section 1 at 598.
    Layout layout = makeLayout(970.5, {7, 3}, true);
    struct Case {
        double visibleTop;
        double header0;
        double header1;
    };
    const Case cases[] = {
        {-30, 0, 404},                                     // overscroll above the top: headers stay in place
        {0, 0, 404},     {200, 200, 404}, {324, 324, 404}, // the last row of section 0 pushes its header
        {340, 324, 404}, {500, 324, 500}, {700, 324, 566}, // never below its section's last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visibleTop);
        EXPECT_EQ(layout.pinnedHeaderFrame(0, c.visibleTop), QRectF(0, c.header0, 970.5, 32));
        EXPECT_EQ(layout.pinnedHeaderFrame(1, c.visibleTop), QRectF(0, c.header1, 970.5, 32));
        // The headers a visible area of 300 points shows.
        const QRectF visible(0, c.visibleTop, 970.5, 300);
        std::vector<Layout::HeaderFrame> expected;
        for (const auto& [section, top] : {std::pair{0, c.header0}, std::pair{1, c.header1}}) {
            const QRectF frame(0, top, 970.5, 32);
            if (frame.intersects(visible))
                expected.push_back({section, frame});
        }
        EXPECT_EQ(layout.headersInRect(visible, c.visibleTop), expected);
    }

    // A collapsed (empty) section keeps its header at its top.
    layout.prepare(970.5, {0, 3});
    EXPECT_EQ(layout.pinnedHeaderFrame(0, 20)->top(), 0);
    // Without headers there is nothing to pin.
    layout.setShowsSectionHeaders(false);
    EXPECT_FALSE(layout.pinnedHeaderFrame(0, 20));
    EXPECT_TRUE(layout.headersInRect(QRectF(0, 0, 970, 900), 0).empty());
}

TEST(MediaGridEdgeToEdgeLayoutTests, boundsChangesInvalidateOnWidthOrAlwaysWhileHeadersPin)
{
    Layout layout = makeLayout(970.5, {7, 3});
    EXPECT_FALSE(layout.shouldInvalidateForBoundsChange(QRectF(0, 500, 970.5, 300)));
    EXPECT_FALSE(layout.shouldInvalidateForBoundsChange(QRectF(0, 0, 971.0, 300)));
    EXPECT_TRUE(layout.shouldInvalidateForBoundsChange(QRectF(0, 0, 971.1, 300)));
    EXPECT_TRUE(layout.shouldInvalidateForBoundsChange(QRectF(0, 0, 969.9, 300)));
    layout.setShowsSectionHeaders(true);
    EXPECT_TRUE(layout.shouldInvalidateForBoundsChange(QRectF(0, 500, 970.5, 300)));
}

TEST(MediaGridEdgeToEdgeLayoutTests, predictionsMatchTheLayoutOfTheNewWidth)
{
    struct Case {
        const char* name;
        std::vector<int> counts;
        bool headers;
        std::optional<Layout::InsertionGap> gap;
    };
    const Case cases[] = {
        {"headers", {7, 3, 0, 40}, true, std::nullopt},
        {"no headers", {7, 3, 0, 40}, false, std::nullopt},
        {"gap", {7, 3, 40}, true, Layout::InsertionGap{12, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout = makeLayout(970.5, c.counts, c.headers);
        layout.setInsertionGap(c.gap);
        for (const double width : {400.0, 970.5, 1333.3, 90.0}) {
            Layout wider = makeLayout(width, c.counts, c.headers);
            wider.setInsertionGap(c.gap);
            for (int section = 0; section < int(c.counts.size()); ++section) {
                for (int item = 0; item < c.counts[size_t(section)]; ++item) {
                    EXPECT_EQ(layout.predictedItemMinY({section, item}, width), wider.itemFrame({section, item})->top())
                        << width << " " << section << "," << item;
                }
            }
        }
        EXPECT_FALSE(layout.predictedItemMinY({0, 7}, 500));
        EXPECT_FALSE(layout.predictedItemMinY({int(c.counts.size()), 0}, 500));
        EXPECT_FALSE(layout.predictedItemMinY({0, 0}, 0));
    }
}

// The on-screen top of an item for a vertical scroll offset.
double screenTop(const Layout& layout, const Path& path, double offset)
{
    return layout.itemFrame(path)->top() - offset;
}

TEST(MediaGridEdgeToEdgeLayoutTests, resizingKeepsTheAnchorItemInPlaceOnScreen)
{
    struct Case {
        const char* name;
        std::set<Path> selected;
        Path expectedAnchor;
    };
    // Visible: y 1000 to 1600 of a 100-item section at 6 columns (rows of
    // 162, from row 6 on).
    const Case cases[] = {
        {"nothing selected: topmost, leftmost visible", {}, {0, 36}},
        {"selected visible items win", {{0, 45}, {0, 43}, {0, 50}}, {0, 43}},
        {"selection off screen is ignored", {{0, 2}, {0, 99}}, {0, 36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double offset = 1000;
        const QRectF visible(0, offset, 970.5, 600);
        auto isSelected = [&c](const Path& path) { return c.selected.contains(path); };

        Layout layout = makeLayout(970.5, {100});
        const auto anchor = layout.captureScrollAnchor(visible, isSelected);
        ASSERT_TRUE(anchor);
        EXPECT_EQ(anchor->indexPath, c.expectedAnchor);
        const double before = screenTop(layout, c.expectedAnchor, offset);

        // A new cell size.
        const auto change = layout.setMinimumCellWidth(250, visible, isSelected);
        ASSERT_TRUE(change.changed);
        ASSERT_TRUE(change.contentOffsetAdjustment);
        EXPECT_EQ(screenTop(layout, c.expectedAnchor, offset + *change.contentOffsetAdjustment), before);

        // A new width.
        const double newOffset = offset + *change.contentOffsetAdjustment;
        const QRectF nowVisible(0, newOffset, 970.5, 600);
        const auto adjustment = layout.contentOffsetAdjustmentForWidth(611, nowVisible, isSelected);
        ASSERT_TRUE(adjustment);
        const Path anchorNow = layout.captureScrollAnchor(nowVisible, isSelected)->indexPath;
        const double beforeWidth = screenTop(layout, anchorNow, newOffset);
        layout.prepare(611, {100});
        EXPECT_EQ(screenTop(layout, anchorNow, newOffset + *adjustment), beforeWidth);
    }

    Layout layout = makeLayout(970.5, {100});
    EXPECT_FALSE(layout.contentOffsetAdjustmentForWidth(971, QRectF(0, 0, 970.5, 600)));
    EXPECT_FALSE(layout.contentOffsetAdjustmentForWidth(500, QRectF(0, 90000, 970.5, 600))); // nothing visible
    const auto unanchored = layout.setMinimumCellWidth(300, QRectF(0, 90000, 970.5, 600));
    EXPECT_TRUE(unanchored.changed);
    EXPECT_FALSE(unanchored.contentOffsetAdjustment);
}

TEST(MediaGridEdgeToEdgeLayoutTests, insertionTargetsAndDropIndicatorsShareOneRowPitch)
{
    // Headers on: section 0 (7 items) header 0, cells 32-356; section 1 (3
    // items) header 404, cells 436-598.
    const Layout layout = makeLayout(970.5, {7, 3}, true);
    struct Case {
        QPointF point;
        std::optional<Layout::InsertionTarget> expected;
    };
    const Case cases[] = {
        {{400, 10}, Layout::InsertionTarget{0, 0, 0}},  // on the first header
        {{400, 420}, Layout::InsertionTarget{1, 0, 7}}, // on the second header
        {{400, 500}, Layout::InsertionTarget{1, 2, 9}},
        {{10, 40}, Layout::InsertionTarget{0, 0, 0}},     // left half of a cell: before it
        {{100, 40}, Layout::InsertionTarget{0, 1, 1}},    // right half: after it
        {{960, 40}, Layout::InsertionTarget{0, 6, 6}},    // after the last column
        {{-20, 200}, Layout::InsertionTarget{0, 6, 6}},   // left of the grid
        {{960, 200}, Layout::InsertionTarget{0, 7, 7}},   // after the last item
        {{400, 380}, Layout::InsertionTarget{1, 0, 7}},   // in the spacing
        {{400, 5000}, Layout::InsertionTarget{1, 3, 10}}, // below everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(layout.insertionTarget(c.point, 10), c.expected);
    }
    EXPECT_FALSE(layout.insertionTarget({400, 500}, 0));
    EXPECT_FALSE(makeLayout(970.5, {0, 0}, true).insertionTarget({10, 10}, 3));
    EXPECT_EQ(makeLayout(970.5, {4, 0}, true).insertionTarget({10, 900}, 4), (Layout::InsertionTarget{0, 4, 4}));

    struct IndicatorCase {
        std::optional<Layout::DropIndicator> indicator;
        std::optional<QRectF> expected;
    };
    const IndicatorCase indicators[] = {
        {Layout::DropIndicator{9, 1}, QRectF(323, 436, 2, 162)},
        {Layout::DropIndicator{7, 1}, QRectF(0, 436, 2, 162)}, // column 0: clamped at the edge
        {Layout::DropIndicator{6, 0}, QRectF(0, 194, 2, 162)},
        {Layout::DropIndicator{2, 1}, QRectF(0, 436, 2, 162)},    // before the section: its first slot
        {Layout::DropIndicator{99, 1}, QRectF(485, 436, 2, 162)}, // past the end: after the last item
        {Layout::DropIndicator{0, 2}, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const IndicatorCase& c : indicators) {
        Layout withIndicator = layout;
        withIndicator.setDropIndicator(c.indicator);
        EXPECT_EQ(withIndicator.dropIndicatorFrame(), c.expected) << (c.indicator ? c.indicator->globalIndex : -1);
    }

    // A section that fills whole rows: the bar after it stands in column 0
    // of the row below.
    Layout full = makeLayout(970.5, {12});
    full.setDropIndicator(Layout::DropIndicator{12, 0});
    EXPECT_EQ(full.dropIndicatorFrame(), QRectF(0, 324, 2, 162));
    // An empty section has no bar.
    Layout empty = makeLayout(970.5, {3, 0}, true);
    empty.setDropIndicator(Layout::DropIndicator{3, 1});
    EXPECT_FALSE(empty.dropIndicatorFrame());

    // Far down a long section, the hit test and the bar agree with the cells.
    Layout tall = makeLayout(970.5, {6000});
    const auto target = tall.insertionTarget({10, 200 * 162 + 10}, 6000);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->itemSlot, 1200);
    tall.setDropIndicator(Layout::DropIndicator{target->globalIndex, 0});
    EXPECT_EQ(tall.dropIndicatorFrame(), QRectF(0, 200 * 162, 2, 162));
    EXPECT_EQ(tall.itemFrame({0, 1200})->top(), 200 * 162);
}

TEST(MediaGridEdgeToEdgeLayoutTests, visibleItemsOfAHundredThousandAreFoundQuickly)
{
    QElapsedTimer timer;
    timer.start();
    Layout layout;
    layout.setShowsSectionHeaders(true);
    std::vector<int> counts(100, 1000); // 100,000 items in 100 sections
    layout.prepare(1200.5, counts);
    const double height = layout.contentSize().height();
    size_t found = 0;
    int queries = 0;
    for (double top = 0; top < height; top += 97.3, ++queries) {
        const QRectF visible(0, top, 1200.5, 800);
        found += layout.indexPathsInRect(visible).size();
        found += layout.headersInRect(visible, top).size();
    }
    const qint64 elapsed = timer.elapsed();
    EXPECT_GT(queries, 20000);
    EXPECT_GT(found, size_t(queries) * 20);
    // A scan of every item per query would take minutes; row arithmetic
    // takes well under a second even on a loaded machine.
    EXPECT_LT(elapsed, 3000) << queries << " queries";

    const auto last = layout.indexPathsInRect(QRectF(0, height - 10, 1200.5, 10));
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back(), (Path{99, 999}));
}

} // namespace
} // namespace vantrel
