#include "app/grid/MediaGridSectionHeader.h"
#include "tests/app/grid/MediaGridCollectionCoordinatorTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Where the item `name` lies below the top of the visible area.
double distanceFromTop(const GridHarness& grid, const QString& name)
{
    return grid.view->gridLayout().itemFrame(grid.path(name))->top() - grid.view->contentOffsetY();
}

bool scrolls(const GridHarness& grid)
{
    return grid.view->maximumContentOffsetY() > 0;
}

} // namespace

TEST(MediaGridCollectionCoordinatorScrolling, TheOffsetIsReportedOnceAfterScrollingRests)
{
    // Three items fit: the saved offset of 100 restores to the top.
    GridHarness grid(buildSnapshot({gridCells(3)}), {640, 480},
                     [](MediaGridCollection& value) { value.savedScrollOffset = 100; });
    EXPECT_TRUE(grid.coordinator->hasRestoredScroll());
    QTest::qWait(10);
    grid.offsets.clear();

    grid.coordinator->clipViewBoundsChanged();
    QTest::qWait(100);
    EXPECT_TRUE(grid.offsets.empty()) << "not before 0.2 s of rest";
    QTRY_COMPARE_WITH_TIMEOUT(grid.offsets.size(), size_t(1), 1000);
    EXPECT_EQ(grid.offsets[0], 0);
    EXPECT_EQ(grid.coordinator->savedScrollOffset(), 0);

    // The same offset again is not reported.
    grid.coordinator->clipViewBoundsChanged();
    QTest::qWait(350);
    EXPECT_EQ(grid.offsets.size(), 1u);
}

TEST(MediaGridCollectionCoordinatorScrolling, WheelScrollingStaysLiveUntilTheWheelRests)
{
    const auto folder = std::make_shared<CapableEndpoint>(kestrum::MediaEndpointCapabilities{});
    GridHarness grid(buildSnapshot({gridCells(3)}), {640, 480}, [&](MediaGridCollection& value) {
        value.savedScrollOffset = 100;
        value.sourceEndpoint = folder;
    });
    QTest::qWait(10);
    grid.offsets.clear();

    grid.coordinator->scrollWheelWillScroll();
    grid.coordinator->scrollWheelDidScroll();
    EXPECT_TRUE(grid.coordinator->isLiveScrolling());
    EXPECT_TRUE(grid.coordinator->usesScrollingPreviews());
    grid.coordinator->clipViewBoundsChanged();
    QTest::qWait(100);
    grid.coordinator->scrollWheelDidScroll();
    QTest::qWait(120);
    EXPECT_TRUE(grid.coordinator->isLiveScrolling()) << "0.2 s after the last wheel event, not the first";
    EXPECT_TRUE(grid.offsets.empty()) << "nothing is reported while scrolling";

    QTRY_VERIFY_WITH_TIMEOUT(!grid.coordinator->isLiveScrolling(), 1000);
    EXPECT_EQ(grid.offsets, std::vector<double>{0}) << "reported at once when scrolling ends";
    EXPECT_FALSE(grid.coordinator->usesScrollingPreviews());
}

TEST(MediaGridCollectionCoordinatorScrolling, OnlyFolderSourcesUseScrollingPreviews)
{
    const struct {
        const char* name;
        std::shared_ptr<kestrum::MediaEndpoint> endpoint;
        bool expected;
    } cases[] = {
        {"folder", std::make_shared<CapableEndpoint>(kestrum::MediaEndpointCapabilities{}), true},
        {"camera",
         std::make_shared<CapableEndpoint>(kestrum::MediaEndpointCapabilities{}, kestrum::MediaEndpointKind::camera),
         false},
        {"no source", nullptr, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        GridHarness grid(buildSnapshot({gridCells(2)}), {640, 480},
                         [&](MediaGridCollection& value) { value.sourceEndpoint = testCase.endpoint; });
        grid.coordinator->liveScrollChanged(true);
        EXPECT_EQ(grid.coordinator->usesScrollingPreviews(), testCase.expected);
        grid.coordinator->liveScrollChanged(false);
        EXPECT_FALSE(grid.coordinator->usesScrollingPreviews());
    }
}

TEST(MediaGridCollectionCoordinatorScrolling, TheSavedOffsetIsRestoredOnceWithinTheScrollableRange)
{
    for (const double saved : {1e6, -50.0}) {
        SCOPED_TRACE(saved);
        GridHarness grid(buildSnapshot({gridCells(60)}), {640, 480},
                         [&](MediaGridCollection& value) { value.savedScrollOffset = saved; });
        QTest::qWait(10);
        if (!scrolls(grid))
            FAIL() << "the grid view does not scroll";
        EXPECT_EQ(grid.view->contentOffsetY(), saved > 0 ? grid.view->maximumContentOffsetY() : 0);
        EXPECT_FALSE(grid.coordinator->restoreSavedScrollOffsetIfNeeded()) << "only once";
    }
}

TEST(MediaGridCollectionCoordinatorScrolling, TheTopItemKeepsItsPlaceAcrossNewDataAndCellWidths)
{
    const auto first = buildSnapshot({gridCells(60)});
    GridHarness grid(first);
    QTest::qWait(10);
    if (!scrolls(grid))
        FAIL() << "the grid view does not scroll";
    grid.view->setContentOffsetY(grid.view->gridLayout().itemFrame(grid.path("p20"))->top() - 10);
    const double before = distanceFromTop(grid, "p20");

    // An item inserted before it: the data moves, the view follows.
    auto cells = gridCells(60);
    cells.insert(cells.begin(), gridCell(QStringLiteral("new")));
    grid.update(buildSnapshot({cells}, first));
    EXPECT_EQ(grid.coordinator->lastUpdateLevel(), MediaGridUpdateLevel::fullApplication);
    EXPECT_NEAR(distanceFromTop(grid, "p20"), before, 1);

    // A larger cell width: the item at the top left stays where it is.
    const auto anchor = grid.view->gridLayout().captureScrollAnchor(grid.view->visibleRect());
    ASSERT_TRUE(anchor);
    const BrowserItemID anchorID = *grid.view->dataSource().itemIdentifier(anchor->indexPath);
    const double beforeWidth = anchor->minY - grid.view->contentOffsetY();
    grid.value.configuration.minimumCellWidth = 300;
    grid.update(grid.value.presentationSnapshot);
    EXPECT_EQ(grid.coordinator->lastUpdateLevel(), MediaGridUpdateLevel::visibleItems);
    const auto moved = grid.view->gridLayout().itemFrame(*grid.view->dataSource().indexPath(anchorID));
    ASSERT_TRUE(moved);
    EXPECT_GT(moved->top(), anchor->minY) << "two columns instead of four";
    EXPECT_NEAR(moved->top() - grid.view->contentOffsetY(), beforeWidth, 1);
}

TEST(MediaGridCollectionCoordinatorScrolling, AScrollResetWithNewDataGoesToTheTop)
{
    const auto first = buildSnapshot({gridCells(60)});
    GridHarness grid(first);
    QTest::qWait(10);
    if (!scrolls(grid))
        FAIL() << "the grid view does not scroll";
    grid.view->setContentOffsetY(500);

    // A new counter without new data is only stored.
    grid.value.browserScrollResetID = 1;
    grid.update(first);
    EXPECT_EQ(grid.view->contentOffsetY(), 500);

    grid.value.browserScrollResetID = 2;
    grid.update(buildSnapshot({gridCells(59)}, first));
    EXPECT_EQ(grid.view->contentOffsetY(), 0);
}

TEST(MediaGridCollectionCoordinatorScrolling, CentringAVisibleItemDoesNotScrollButCompletes)
{
    GridHarness grid(buildSnapshot({gridCells(60)}));
    if (!grid.view->gridLayout().itemFrame(grid.path("p0")))
        FAIL() << "the grid view lays out nothing";
    int completions = 0;
    grid.coordinator->scrollItemToVisibleCenter(grid.path("p0"), [&] { ++completions; });
    EXPECT_EQ(grid.view->contentOffsetY(), 0);
    grid.coordinator->scrollItemToVisibleCenter(grid.path("p40"), [&] { ++completions; });
    const QRectF frame = *grid.view->gridLayout().itemFrame(grid.path("p40"));
    EXPECT_NEAR(frame.center().y() - grid.view->contentOffsetY(), grid.view->visibleRect().height() / 2, 1);
    EXPECT_EQ(completions, 2);
}

TEST(MediaGridCollectionCoordinatorSectionHeaders, HeadersShowTheirSectionAndRunItsCommands)
{
    const auto snapshot = buildSnapshot({twoDayCells(), GridGroupingKey::day});
    GridHarness grid(snapshot);
    MediaGridSectionHeader first;
    MediaGridSectionHeader last;
    grid.coordinator->configureSectionHeader(first, 0);
    grid.coordinator->configureSectionHeader(last, 1);
    EXPECT_EQ(first.title(), snapshot->sections()[0].title);
    EXPECT_EQ(first.subtitle(), MediaGridSectionHeader::itemCountText(3));
    EXPECT_FALSE(first.isEnabled(MediaGridSectionHeader::Control::previousButton));
    EXPECT_TRUE(first.isEnabled(MediaGridSectionHeader::Control::nextButton));
    EXPECT_TRUE(last.isEnabled(MediaGridSectionHeader::Control::previousButton));
    EXPECT_FALSE(last.isEnabled(MediaGridSectionHeader::Control::nextButton));

    // A section the grid does not have leaves the header as it was.
    grid.coordinator->configureSectionHeader(last, 2);
    EXPECT_EQ(last.title(), snapshot->sections()[1].title);

    EXPECT_TRUE(last.selectAllTapped());
    EXPECT_EQ(grid.selectedNames(), (QStringList{"b0", "b1"}));

    EXPECT_TRUE(first.disclosureTapped());
    EXPECT_TRUE(grid.coordinator->collapsedSectionIDs().contains(snapshot->sections()[0].id));
    grid.coordinator->configureSectionHeader(first, 0);
    EXPECT_TRUE(first.isCollapsed());
    EXPECT_EQ(first.disclosureSymbol(), QStringLiteral("chevron.right"));
    EXPECT_TRUE(first.disclosureTapped());
    EXPECT_TRUE(grid.coordinator->collapsedSectionIDs().isEmpty());

    // One section: neither neighbour.
    GridHarness single(buildSnapshot({gridCells(3)}));
    MediaGridSectionHeader only;
    single.coordinator->configureSectionHeader(only, 0);
    EXPECT_FALSE(only.isEnabled(MediaGridSectionHeader::Control::previousButton));
    EXPECT_FALSE(only.isEnabled(MediaGridSectionHeader::Control::nextButton));
}

TEST(MediaGridCollectionCoordinatorSectionHeaders, JumpingToASectionPutsItsHeaderAtTheTop)
{
    std::vector<MediaGridItemPresentation> cells;
    for (int day = 10; day < 14; ++day)
        for (int index = 0; index < 12; ++index)
            cells.push_back(capturedCell(QStringLiteral("d%1_%2").arg(day).arg(index),
                                         QStringLiteral("2024-06-%1T10:00:00+00:00").arg(day)));
    GridHarness grid(buildSnapshot({cells, GridGroupingKey::day}), {640, 300});
    QTest::qWait(10);
    if (!scrolls(grid))
        FAIL() << "the grid view does not scroll";
    grid.coordinator->scrollToSection(2);
    EXPECT_EQ(grid.view->contentOffsetY(), grid.view->gridLayout().headerFrame(2)->top());
    const double offset = grid.view->contentOffsetY();
    grid.coordinator->scrollToSection(4);
    grid.coordinator->scrollToSection(-1);
    EXPECT_EQ(grid.view->contentOffsetY(), offset);
}
