#include "app/grid/MediaGridCollectionView.h"

#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridCellLayout.h"
#include "tests/app/grid/GridCellTestItems.h"
#include "tests/app/grid/MediaGridCollectionViewFixture.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using IndexPath = MediaGridCollectionView::IndexPath;

// Forty cells, each showing a flagged, red-labelled item whose controls report here.
struct ControlsFixture : test::GridViewFixture {
    ControlsFixture() : GridViewFixture({0}, 700, 400)
    {
        test::GridCellItem item;
        item.payload.vantrel.isFlagged = true;
        item.payload.workflow.label = kestrum::ColorLabel::red;
        presentation = item.presentation();
        view->setItemProvider([this](MediaGridCellItem& cell, const IndexPath&, const BrowserItemID&) {
            MediaGridCellItem::HostConfiguration host;
            host.actions.toggleFlag = [this](const MediaGridItemPresentation&) { ++flagToggles; };
            cell.configure(presentation, host, {});
        });
        view->shouldSelectItems = [this](const std::set<IndexPath>& paths) {
            ++selectionProposals;
            return paths;
        };
        setData({40});
    }

    QPoint viewportCenter(const QRectF& contentRect) const
    {
        return contentRect.center().toPoint() - QPoint(0, int(view->contentOffsetY()));
    }

    MediaGridItemPresentation presentation;
    int flagToggles = 0;
    int selectionProposals = 0;
};

TEST(MediaGridCollectionViewControlsTests, APressOnACellControlIsTheControlsClickNotASelection)
{
    ControlsFixture grid;
    MediaGridCellItem* cell = grid.view->item({0, 5});
    ASSERT_NE(cell, nullptr);
    const MediaGridCellLayout layout = MediaGridCellLayout::make(*cell);
    ASSERT_TRUE(layout.flagButton);
    ASSERT_TRUE(layout.colorBadge);

    grid.click(grid.viewportCenter(*layout.flagButton));
    EXPECT_EQ(grid.flagToggles, 1);
    EXPECT_EQ(grid.selectionProposals, 0);
    EXPECT_TRUE(grid.view->selectionIndexPaths().empty());

    std::vector<std::pair<MediaGridCellItem*, QPoint>> badgeClicks;
    grid.view->onColorBadgeClicked = [&](MediaGridCellItem& clicked, const QPoint& global) {
        badgeClicks.push_back({&clicked, global});
    };
    const QPoint badge = grid.viewportCenter(*layout.colorBadge);
    grid.click(badge);
    ASSERT_EQ(badgeClicks.size(), 1u);
    EXPECT_EQ(badgeClicks[0].first, cell);
    EXPECT_EQ(badgeClicks[0].second, grid.view->viewport()->mapToGlobal(badge));
    EXPECT_EQ(grid.selectionProposals, 0);

    grid.click(grid.viewportCenter(layout.thumbnail));
    EXPECT_EQ(grid.view->selectionIndexPaths(), (std::set<IndexPath>{{0, 5}})) << "the thumbnail selects";
}

TEST(MediaGridCollectionViewControlsTests, HoverFollowsThePointer)
{
    ControlsFixture grid;
    grid.sendMouse(QEvent::MouseMove, grid.centerOf({0, 1}), {}, Qt::NoButton);
    EXPECT_TRUE(grid.view->item({0, 1})->isHovering());
    grid.sendMouse(QEvent::MouseMove, grid.centerOf({0, 2}), {}, Qt::NoButton);
    EXPECT_FALSE(grid.view->item({0, 1})->isHovering());
    EXPECT_TRUE(grid.view->item({0, 2})->isHovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid.view->viewport(), &leave);
    EXPECT_FALSE(grid.view->item({0, 2})->isHovering());
}

TEST(MediaGridCollectionViewControlsTests, InlineRenameCommitsOnReturnAndCancelsOnEscape)
{
    ControlsFixture grid;
    grid.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.view.get()));
    grid.view->setContentOffsetY(50);
    std::vector<QString> committed;
    const auto commit = [&](const QString& name) { committed.push_back(name); };

    grid.view->beginInlineRename({0, 6}, commit);
    QLineEdit* editor = grid.view->renameEditor();
    ASSERT_NE(editor, nullptr);
    MediaGridCellItem* cell = grid.view->item({0, 6});
    EXPECT_TRUE(cell->isRenaming());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), cell->renameText());
    EXPECT_EQ(editor->geometry(), cell->nameEditorRect().translated(0, -50).toAlignedRect());
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));

    // The grid's own Return begins a rename of its cursor's item; the key
    // that ends an edit must not reach it and open the editor again.
    grid.view->keyboardCursor = IndexPath{0, 6};
    int renameRequests = 0;
    grid.view->onRenameItem = [&](const IndexPath&) { ++renameRequests; };

    editor->setText(QStringLiteral("Renamed"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(committed, (std::vector<QString>{QStringLiteral("Renamed")}));
    EXPECT_FALSE(cell->isRenaming());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(renameRequests, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.view->hasFocus(); })) << "focus goes back to the grid";

    // The keypad's Enter commits alike.
    grid.view->beginInlineRename({0, 6}, commit);
    editor->setText(QStringLiteral("Entered"));
    QTest::keyClick(editor, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(committed, (std::vector<QString>{QStringLiteral("Renamed"), QStringLiteral("Entered")}));
    EXPECT_FALSE(cell->isRenaming());
    EXPECT_EQ(renameRequests, 0);
    committed.pop_back();

    grid.view->beginInlineRename({0, 6}, commit);
    editor->setText(QStringLiteral("Dropped"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(committed.size(), 1u);
    EXPECT_FALSE(cell->isRenaming());
    EXPECT_FALSE(editor->isVisible());

    // The item goes away while its name is edited: nothing is committed.
    grid.view->beginInlineRename({0, 6}, commit);
    editor->setText(QStringLiteral("Gone"));
    auto items = grid.view->dataSource().sections()[0].itemIDs;
    items.erase(items.begin() + 6);
    grid.view->applyDataSource(MediaGridDataSource({{QStringLiteral("s"), items}}), false, {});
    EXPECT_EQ(committed.size(), 1u);
    EXPECT_FALSE(editor->isVisible());
}

} // namespace
} // namespace vantrel
