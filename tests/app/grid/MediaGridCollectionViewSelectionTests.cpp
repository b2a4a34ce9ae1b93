#include "app/grid/MediaGridCollectionView.h"

#include "app/grid/MediaGridCellItem.h"
#include "tests/app/grid/MediaGridCollectionViewFixture.h"

#include <QContextMenuEvent>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using IndexPath = MediaGridCollectionView::IndexPath;
using Paths = std::set<IndexPath>;
using test::GridViewFixture;

// Ten items in four columns of 175 points: rows 0 to 2, the last row holds
// items 8 and 9 and two empty slots. A delegate that grants every proposal
// except while a drag-deselect is pending, like the coordinator's.
struct SelectionFixture : GridViewFixture {
    SelectionFixture() : GridViewFixture({10}, 700, 600)
    {
        view->shouldSelectItems = [this](const Paths& proposed) {
            proposedSelections.push_back(proposed);
            return view->pendingDragDeselect ? view->selectionIndexPaths() : proposed;
        };
        view->shouldDeselectItems = [this](const Paths& proposed) {
            proposedDeselections.push_back(proposed);
            return proposed;
        };
        view->didSelectItems = [this](const Paths& paths) { selected.push_back(paths); };
        view->didDeselectItems = [this](const Paths& paths) { deselected.push_back(paths); };
    }

    QPoint slotCenter(int column, int row) const { return QPoint(column * 175 + 87, row * 175 + 87); }

    std::vector<Paths> proposedSelections;
    std::vector<Paths> proposedDeselections;
    std::vector<Paths> selected;
    std::vector<Paths> deselected;
};

TEST(MediaGridCollectionViewSelectionTests, ClicksProposeThroughTheDelegateHooks)
{
    SelectionFixture grid;
    grid.view->setSelectionIndexPaths(grid.paths(0, {1, 2}));

    grid.click(grid.centerOf({0, 5}));
    EXPECT_EQ(grid.proposedSelections, (std::vector<Paths>{grid.paths(0, {5})}));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {5})) << "a plain click selects the item alone";
    EXPECT_EQ(grid.deselected, (std::vector<Paths>{grid.paths(0, {1, 2})}));
    EXPECT_EQ(grid.selected, (std::vector<Paths>{grid.paths(0, {5})}));
    EXPECT_TRUE(grid.view->item({0, 5})->isSelected());
    EXPECT_FALSE(grid.view->item({0, 1})->isSelected());
    EXPECT_EQ(grid.interactions, 1);

    grid.click(grid.centerOf({0, 3}), Qt::ControlModifier);
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {3, 5})) << "Ctrl adds";
    grid.click(grid.centerOf({0, 5}), Qt::ControlModifier);
    EXPECT_EQ(grid.proposedDeselections.back(), grid.paths(0, {5}));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {3})) << "Ctrl on a selected item removes it";
    grid.click(grid.centerOf({0, 7}), Qt::ShiftModifier);
    EXPECT_EQ(grid.proposedSelections.back(), grid.paths(0, {7}));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {3, 7})) << "Shift extends";
    EXPECT_FALSE(grid.view->pendingDragDeselect);

    grid.click(grid.slotCenter(3, 2));
    EXPECT_EQ(grid.proposedDeselections.back(), grid.paths(0, {3, 7})) << "empty space deselects";
    EXPECT_TRUE(grid.view->selectionIndexPaths().empty());
}

TEST(MediaGridCollectionViewSelectionTests, ARefusedProposalChangesNothing)
{
    SelectionFixture grid;
    grid.view->setSelectionIndexPaths(grid.paths(0, {1}));
    grid.view->shouldSelectItems = [&](const Paths&) { return grid.view->selectionIndexPaths(); };
    grid.click(grid.centerOf({0, 4}));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {1}));
    EXPECT_TRUE(grid.selected.empty());
    EXPECT_TRUE(grid.deselected.empty());
}

TEST(MediaGridCollectionViewSelectionTests, RubberBandProposesTheItemsItCovers)
{
    SelectionFixture grid;
    grid.view->setSelectionIndexPaths(grid.paths(0, {0}));
    grid.sendMouse(QEvent::MouseButtonPress, grid.slotCenter(3, 2));
    EXPECT_EQ(grid.proposedDeselections.back(), grid.paths(0, {0}));
    grid.sendMouse(QEvent::MouseMove, grid.slotCenter(1, 1));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {5, 6, 7, 9}));
    Paths proposed;
    for (const Paths& paths : grid.proposedSelections)
        proposed.insert(paths.begin(), paths.end());
    EXPECT_EQ(proposed, grid.paths(0, {5, 6, 7, 9}));

    // Shrinking the band gives items back through should-deselect.
    grid.sendMouse(QEvent::MouseMove, grid.slotCenter(2, 2));
    EXPECT_EQ(grid.view->selectionIndexPaths(), Paths{});
    EXPECT_EQ(grid.proposedDeselections.back(), grid.paths(0, {5, 6, 7, 9}));
    grid.sendMouse(QEvent::MouseMove, grid.slotCenter(2, 1));
    grid.sendMouse(QEvent::MouseButtonRelease, grid.slotCenter(2, 1));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {6, 7}));

    // With Ctrl the band adds to what was selected.
    grid.sendMouse(QEvent::MouseButtonPress, grid.slotCenter(3, 2), Qt::ControlModifier);
    grid.sendMouse(QEvent::MouseMove, grid.slotCenter(0, 2) + QPoint(-80, 10), Qt::ControlModifier);
    grid.sendMouse(QEvent::MouseButtonRelease, grid.slotCenter(0, 2), Qt::ControlModifier);
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {6, 7, 8, 9}));
}

TEST(MediaGridCollectionViewSelectionTests, APlainPressInsideAMultipleSelectionNarrowsOnRelease)
{
    SelectionFixture grid;
    grid.view->setSelectionIndexPaths(grid.paths(0, {1, 2, 3}));
    grid.sendMouse(QEvent::MouseButtonPress, grid.centerOf({0, 2}));
    EXPECT_EQ(grid.view->pendingDragDeselect, (IndexPath{0, 2}));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {1, 2, 3})) << "unchanged while the button is down";
    grid.sendMouse(QEvent::MouseButtonRelease, grid.centerOf({0, 2}));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {2}));
    EXPECT_EQ(grid.view->keyboardAnchor, (IndexPath{0, 2}));
    EXPECT_EQ(grid.view->keyboardCursor, (IndexPath{0, 2}));
    EXPECT_EQ(grid.selectionMutations, 1);
    EXPECT_FALSE(grid.view->pendingDragDeselect);

    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
        grid.view->setSelectionIndexPaths(grid.paths(0, {1, 2, 3}));
        grid.sendMouse(QEvent::MouseButtonPress, grid.centerOf({0, 2}), modifier);
        EXPECT_FALSE(grid.view->pendingDragDeselect) << "modifier clicks do not arm the narrowing";
        grid.sendMouse(QEvent::MouseButtonRelease, grid.centerOf({0, 2}), modifier);
    }
}

TEST(MediaGridCollectionViewSelectionTests, ADragFromAnItemKeepsTheSelectionAndStartsTheDrag)
{
    SelectionFixture grid;
    std::vector<IndexPath> dragged;
    grid.view->onBeginDrag = [&](const IndexPath& path, Qt::KeyboardModifiers) {
        EXPECT_FALSE(grid.view->pendingDragDeselect) << "cleared before the drag runs";
        dragged.push_back(path);
    };
    grid.view->setSelectionIndexPaths(grid.paths(0, {1, 2, 3}));
    const QPoint start = grid.centerOf({0, 2});
    grid.sendMouse(QEvent::MouseButtonPress, start);
    grid.sendMouse(QEvent::MouseMove, start + QPoint(1, 0));
    EXPECT_TRUE(dragged.empty()) << "within the drag distance";
    grid.sendMouse(QEvent::MouseMove, start + QPoint(QApplication::startDragDistance() + 2, 0));
    grid.sendMouse(QEvent::MouseMove, start + QPoint(QApplication::startDragDistance() + 8, 0));
    grid.sendMouse(QEvent::MouseButtonRelease, start + QPoint(40, 0));
    EXPECT_EQ(dragged, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {1, 2, 3}));
}

TEST(MediaGridCollectionViewSelectionTests, ADoubleClickNarrowsAndOpensTheItem)
{
    SelectionFixture grid;
    std::vector<BrowserItemID> opened;
    grid.view->itemIdentifierForOpening = [&](const IndexPath& path) {
        return grid.view->dataSource().itemIdentifier(path);
    };
    grid.view->onOpenItem = [&](const BrowserItemID& id) {
        EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {2})) << "narrowed before opening";
        opened.push_back(id);
    };
    grid.view->setSelectionIndexPaths(grid.paths(0, {1, 2, 3}));
    const QPoint point = grid.centerOf({0, 2});
    grid.click(point);
    EXPECT_TRUE(opened.empty());
    grid.sendMouse(QEvent::MouseButtonDblClick, point);
    grid.sendMouse(QEvent::MouseButtonRelease, point);
    EXPECT_EQ(opened, (std::vector<BrowserItemID>{*grid.view->dataSource().itemIdentifier({0, 2})}));

    // Without the closures nothing opens.
    grid.view->onOpenItem = nullptr;
    grid.sendMouse(QEvent::MouseButtonDblClick, point);
    grid.sendMouse(QEvent::MouseButtonRelease, point);
    EXPECT_EQ(opened.size(), 1u);
}

TEST(MediaGridCollectionViewSelectionTests, ProgrammaticSelectionCallsNoHooks)
{
    SelectionFixture grid;
    grid.view->setSelectionIndexPaths(grid.paths(0, {1, 2, 40}));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {1, 2})) << "index paths not shown are dropped";
    grid.view->selectItems(grid.paths(0, {4}));
    grid.view->deselectItems(grid.paths(0, {1}));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {2, 4}));
    EXPECT_TRUE(grid.view->item({0, 4})->isSelected());
    EXPECT_FALSE(grid.view->item({0, 1})->isSelected());
    EXPECT_TRUE(grid.proposedSelections.empty());
    EXPECT_TRUE(grid.proposedDeselections.empty());
    EXPECT_TRUE(grid.selected.empty());
    EXPECT_TRUE(grid.deselected.empty());
    EXPECT_EQ(grid.selectionMutations, 0);
}

TEST(MediaGridCollectionViewSelectionTests, TheContextMenuIsAskedForTheClickedItem)
{
    SelectionFixture grid;
    std::vector<std::optional<IndexPath>> asked;
    grid.view->onContextMenu = [&](const std::optional<IndexPath>& path) -> QMenu* {
        asked.push_back(path);
        return nullptr;
    };
    grid.view->setSelectionIndexPaths(grid.paths(0, {1, 2}));
    grid.sendMouse(QEvent::MouseButtonPress, grid.centerOf({0, 2}), {}, Qt::RightButton);
    EXPECT_FALSE(grid.view->pendingDragDeselect) << "the right button does not arm the narrowing";
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {1, 2})) << "nor select";
    QContextMenuEvent onItem(QContextMenuEvent::Mouse, grid.centerOf({0, 2}), QPoint());
    QApplication::sendEvent(grid.view->viewport(), &onItem);
    QContextMenuEvent onEmpty(QContextMenuEvent::Mouse, grid.slotCenter(3, 2), QPoint());
    QApplication::sendEvent(grid.view->viewport(), &onEmpty);
    EXPECT_EQ(asked, (std::vector<std::optional<IndexPath>>{IndexPath{0, 2}, std::nullopt}));
    EXPECT_EQ(grid.interactions, 2) << "the press and the menu on the item";
}

} // namespace
} // namespace vantrel
