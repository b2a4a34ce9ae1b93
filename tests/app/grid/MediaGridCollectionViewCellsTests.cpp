#include "app/grid/MediaGridCollectionView.h"

#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridSectionHeader.h"
#include "tests/app/grid/MediaGridCollectionViewFixture.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using IndexPath = MediaGridCollectionView::IndexPath;
using test::GridViewFixture;

size_t cellObjects(const MediaGridCollectionView& view)
{
    return size_t(view.findChildren<MediaGridCellItem*>(Qt::FindDirectChildrenOnly).size());
}

TEST(MediaGridCollectionViewCellsTests, OnlyVisibleCellsExistAndScrollingReusesThem)
{
    GridViewFixture grid({100000}, 700, 600);
    std::vector<IndexPath> ended;
    grid.view->onItemEndedDisplay = [&](MediaGridCellItem&, const IndexPath& path) { ended.push_back(path); };

    // Four columns of 175-point rows: four rows touch a 600-point viewport.
    EXPECT_EQ(grid.view->visibleItems().size(), 16u);
    EXPECT_EQ(grid.configured.size(), 16u);
    EXPECT_EQ(cellObjects(*grid.view), 16u);
    for (const auto& [path, id] : grid.configured)
        EXPECT_EQ(grid.view->dataSource().itemIdentifier(path), id);

    grid.configured.clear();
    grid.view->setContentOffsetY(175.0 * 10000);
    EXPECT_EQ(ended.size(), 16u);
    EXPECT_EQ(cellObjects(*grid.view), 16u) << "the cells were reused";
    const auto visible = grid.view->indexPathsForVisibleItems();
    ASSERT_EQ(visible.size(), 16u);
    EXPECT_EQ(visible.front(), (IndexPath{0, 40000}));
    EXPECT_EQ(grid.configured.size(), 16u);
    for (const auto& [path, id] : grid.configured)
        EXPECT_EQ(grid.view->dataSource().itemIdentifier(path), id);
    for (MediaGridCellItem* cell : grid.view->visibleItems())
        EXPECT_TRUE(grid.view->visibleRect().intersects(cell->bounds()));

    // A small scroll keeps the cells that stay visible.
    MediaGridCellItem* kept = grid.view->item({0, 40004});
    ended.clear();
    grid.view->setContentOffsetY(175.0 * 10000 + 200);
    EXPECT_EQ(grid.view->item({0, 40004}), kept);
    EXPECT_EQ(ended, (std::vector<IndexPath>{{0, 40000}, {0, 40001}, {0, 40002}, {0, 40003}}));
    EXPECT_NE(grid.view->item({0, 40016}), nullptr);
    EXPECT_EQ(cellObjects(*grid.view), 16u);
}

TEST(MediaGridCollectionViewCellsTests, PrefetchLooksAScreenAheadInTheScrollDirection)
{
    GridViewFixture grid({1000}, 700, 350);
    std::vector<std::vector<IndexPath>> prefetched;
    std::vector<std::vector<IndexPath>> cancelled;
    grid.view->prefetchItems = [&](const std::vector<IndexPath>& paths) { prefetched.push_back(paths); };
    grid.view->cancelPrefetchingItems = [&](const std::vector<IndexPath>& paths) { cancelled.push_back(paths); };

    grid.view->setContentOffsetY(1750); // rows 10 and 11 visible
    ASSERT_FALSE(prefetched.empty());
    EXPECT_EQ(prefetched.back().front(), (IndexPath{0, 48})) << "the rows below, nearest first";
    EXPECT_EQ(prefetched.back().back(), (IndexPath{0, 55}));

    prefetched.clear();
    grid.view->setContentOffsetY(1400); // up: rows 8 and 9
    ASSERT_FALSE(cancelled.empty());
    ASSERT_FALSE(prefetched.empty());
    EXPECT_EQ(prefetched.back().front(), (IndexPath{0, 31})) << "the rows above, nearest first";
    EXPECT_EQ(prefetched.back().back(), (IndexPath{0, 24}));
}

TEST(MediaGridCollectionViewCellsTests, NewDataKeepsTheSelectionOfItemsStillShown)
{
    GridViewFixture grid({6, 4});
    const auto ids = grid.view->dataSource().sections();
    grid.view->setSelectionIndexPaths({{0, 1}, {0, 2}, {1, 3}});

    // Item (0, 2) goes away, (0, 1) moves into the second section, which
    // comes first now.
    std::vector<BrowserItemID> first = ids[0].itemIDs;
    const BrowserItemID moved = first[1];
    first.erase(first.begin() + 1, first.begin() + 3);
    std::vector<BrowserItemID> second = ids[1].itemIDs;
    second.insert(second.begin(), moved);
    bool laidOutAtCompletion = false;
    grid.view->applyDataSource(
        MediaGridDataSource({{QStringLiteral("b"), second}, {QStringLiteral("a"), first}}), true, [&] {
            laidOutAtCompletion = grid.view->item({1, 3}) != nullptr && grid.view->gridLayout().numberOfItems(0) == 5;
        });
    EXPECT_TRUE(laidOutAtCompletion);
    EXPECT_EQ(grid.view->selectionIndexPaths(), (std::set<IndexPath>{{0, 0}, {0, 4}}));
    ASSERT_NE(grid.view->item({0, 0}), nullptr);
    ASSERT_NE(grid.view->item({1, 0}), nullptr);
    EXPECT_TRUE(grid.view->item({0, 0})->isSelected());
    EXPECT_FALSE(grid.view->item({1, 0})->isSelected());
    EXPECT_EQ(cellObjects(*grid.view), 10u);
}

TEST(MediaGridCollectionViewCellsTests, ScrollingReportsWheelLiveScrollAndBounds)
{
    GridViewFixture grid({400});
    std::vector<std::string> calls;
    grid.view->onWillScrollWheel = [&] { calls.push_back("will-wheel"); };
    grid.view->onScrollWheel = [&] { calls.push_back("wheel@" + std::to_string(int(grid.view->contentOffsetY()))); };
    grid.view->onBoundsChanged = [&] { calls.push_back("bounds"); };
    grid.view->onWillStartLiveScroll = [&] { calls.push_back("live-start"); };
    grid.view->onDidEndLiveScroll = [&] { calls.push_back("live-end"); };

    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.view->viewport(), &wheel);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "will-wheel");
    EXPECT_EQ(calls[1], "bounds");
    EXPECT_NE(calls[2], "wheel@0") << "the view scrolled before the report";

    calls.clear();
    emit grid.view->verticalScrollBar()->sliderPressed();
    emit grid.view->verticalScrollBar()->sliderReleased();
    EXPECT_EQ(calls, (std::vector<std::string>{"live-start", "live-end"}));
}

TEST(MediaGridCollectionViewCellsTests, ScrollToItemsPlacesTheItem)
{
    GridViewFixture grid({400}, 700, 400);
    using Position = MediaGridCollectionView::ScrollPosition;
    grid.view->scrollToItems({{0, 200}}, Position::top);
    EXPECT_DOUBLE_EQ(grid.view->contentOffsetY(), 175 * 50);
    grid.view->scrollToItems({{0, 200}}, Position::centeredVertically);
    EXPECT_DOUBLE_EQ(grid.view->contentOffsetY(), 175 * 50 + 87 - 200 + 1);
    grid.view->scrollToItems({{0, 240}}, Position::nearestHorizontalEdge);
    EXPECT_DOUBLE_EQ(grid.view->contentOffsetY(), 175 * 61 - 400) << "to the bottom edge";
    grid.view->scrollToItems({{0, 0}}, Position::nearestHorizontalEdge);
    EXPECT_DOUBLE_EQ(grid.view->contentOffsetY(), 0);
    grid.view->setContentOffsetY(1e9);
    EXPECT_DOUBLE_EQ(grid.view->contentOffsetY(), grid.view->maximumContentOffsetY());
    EXPECT_DOUBLE_EQ(grid.view->maximumContentOffsetY(), 175 * 100 - 400);
}

TEST(MediaGridCollectionViewCellsTests, PinnedHeadersComeFromTheProviderAndTakeClicks)
{
    GridViewFixture grid({8, 8}, 700, 400);
    std::vector<int> provided;
    int toggled = 0;
    grid.view->setHeaderProvider([&](MediaGridSectionHeader& header, int section) {
        provided.push_back(section);
        header.onToggleCollapse = [&] { ++toggled; };
    });
    grid.view->gridLayout().setShowsSectionHeaders(true);
    grid.view->invalidateLayout();
    EXPECT_EQ(provided, (std::vector<int>{0}));
    MediaGridSectionHeader* header = grid.view->sectionHeader(0);
    ASSERT_NE(header, nullptr);
    EXPECT_DOUBLE_EQ(header->bounds().top(), 0);

    grid.view->setContentOffsetY(100);
    EXPECT_EQ(grid.view->sectionHeader(0), header);
    EXPECT_DOUBLE_EQ(header->bounds().top(), 100) << "pinned to the top of the visible area";
    const auto layout = MediaGridSectionHeader::Layout::make(*header);
    std::vector<IndexPath> proposed;
    grid.view->shouldSelectItems = [&](const std::set<IndexPath>& paths) {
        proposed.insert(proposed.end(), paths.begin(), paths.end());
        return paths;
    };
    grid.click(layout.disclosureButton.center().toPoint() - QPoint(0, 100));
    EXPECT_EQ(toggled, 1);
    EXPECT_TRUE(proposed.empty()) << "the cell beneath the header is not clicked";
}

} // namespace
} // namespace vantrel
