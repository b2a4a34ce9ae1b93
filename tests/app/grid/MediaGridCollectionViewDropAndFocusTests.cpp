#include "app/grid/MediaGridCollectionView.h"

#include "app/grid/MediaGridCellItem.h"
#include "tests/app/grid/MediaGridCollectionViewFixture.h"

#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using IndexPath = MediaGridCollectionView::IndexPath;
using test::GridViewFixture;

TEST(MediaGridCollectionViewDropAndFocusTests, DragsAskTheHooksForTheActionAndTheDrop)
{
    GridViewFixture grid({10}, 700, 400);
    grid.view->setContentOffsetY(50);
    Qt::DropAction answer = Qt::MoveAction;
    std::vector<QPointF> asked;
    std::vector<std::pair<QPointF, Qt::DropAction>> dropped;
    std::vector<QPointF> exited;
    grid.view->onDragUpdated = [&](const QMimeData& data, const QPointF& point, Qt::KeyboardModifiers,
                                   Qt::DropActions possible) {
        EXPECT_TRUE(data.hasText());
        EXPECT_EQ(possible, Qt::CopyAction | Qt::MoveAction);
        asked.push_back(point);
        return answer;
    };
    grid.view->onPerformDrop = [&](const QMimeData&, const QPointF& point, Qt::KeyboardModifiers,
                                   Qt::DropAction action) {
        dropped.push_back({point, action});
        return true;
    };
    grid.view->onDragExited = [&](const QPointF& point) { exited.push_back(point); };
    EXPECT_TRUE(grid.view->viewport()->acceptDrops());

    QMimeData data;
    data.setText(QStringLiteral("item"));
    const auto actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(10, 20), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid.view->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
    EXPECT_EQ(asked.back(), QPointF(10, 70)) << "content coordinates";

    answer = Qt::IgnoreAction;
    QDragMoveEvent refused(QPoint(30, 40), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid.view->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    answer = Qt::CopyAction;
    QDragMoveEvent move(QPoint(60, 80), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid.view->viewport(), &move);
    EXPECT_TRUE(move.isAccepted()) << "a refusal at one place does not end the drag";
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QDragLeaveEvent leave;
    QApplication::sendEvent(grid.view->viewport(), &leave);
    EXPECT_EQ(exited, (std::vector<QPointF>{QPointF(60, 130)}));

    // A drop where the grid last refused is not performed.
    answer = Qt::MoveAction;
    QApplication::sendEvent(grid.view->viewport(), &enter);
    answer = Qt::IgnoreAction;
    QApplication::sendEvent(grid.view->viewport(), &refused);
    QDropEvent refusedDrop(QPointF(30, 40), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid.view->viewport(), &refusedDrop);
    EXPECT_TRUE(dropped.empty());

    answer = Qt::MoveAction;
    QApplication::sendEvent(grid.view->viewport(), &enter);
    answer = Qt::CopyAction;
    QApplication::sendEvent(grid.view->viewport(), &move);
    QDropEvent drop(QPointF(60, 80), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid.view->viewport(), &drop);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].first, QPointF(60, 130));
    EXPECT_EQ(dropped[0].second, Qt::CopyAction);
    EXPECT_TRUE(drop.isAccepted());
}

TEST(MediaGridCollectionViewDropAndFocusTests, TheDropIndicatorIsPaintedInTheAccentColour)
{
    GridViewFixture grid({0}, 300, 200);
    grid.view->setBackgroundColor(Qt::black);
    QPalette palette = grid.view->palette();
    palette.setColor(QPalette::Highlight, QColor(0, 200, 0));
    grid.view->setPalette(palette);
    grid.view->setContentOffsetY(0);
    grid.view->setDropIndicatorFrame(QRectF(99, 20, 2, 100));
    QImage image = grid.view->viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(100, 70), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(150, 70), QColor(Qt::black));
    grid.view->setDropIndicatorFrame(std::nullopt);
    image = grid.view->viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(100, 70), QColor(Qt::black));
}

TEST(MediaGridCollectionViewDropAndFocusTests, AFocusRequestBeforeShowIsServedOnShow)
{
    QTemporaryDir folder;
    auto preferences = std::make_shared<kestrum::Preferences>(folder.filePath("preferences.json"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* view = new MediaGridCollectionView(std::make_shared<MediaGridThumbnailCache>(1 << 20), preferences);
    layout->addWidget(field);
    layout->addWidget(view);
    std::vector<bool> focusReports;
    view->onKeyboardFocusChanged = [&](bool focused) { focusReports.push_back(focused); };

    view->requestKeyboardFocus(false);
    EXPECT_EQ(view->pendingKeyboardFocusPreservesTextFocus(), std::optional<bool>(false));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }));
    EXPECT_EQ(view->pendingKeyboardFocusPreservesTextFocus(), std::nullopt);
    EXPECT_EQ(focusReports, (std::vector<bool>{true}));

    field->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    EXPECT_EQ(focusReports, (std::vector<bool>{true, false}));
    view->requestKeyboardFocus(true);
    EXPECT_TRUE(field->hasFocus()) << "a text being edited keeps the focus";
    view->requestKeyboardFocus(false);
    EXPECT_TRUE(view->hasFocus());

    view->setAllowsKeyboardInteraction(false);
    field->setFocus();
    view->requestKeyboardFocus(false);
    EXPECT_TRUE(field->hasFocus()) << "no focus without keyboard interaction";
}

TEST(MediaGridCollectionViewDropAndFocusTests, FocusChangesReachTheVisibleCells)
{
    GridViewFixture grid({6});
    grid.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.view.get()));
    grid.view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.view->hasFocus(); }));
    for (MediaGridCellItem* cell : grid.view->visibleItems())
        EXPECT_TRUE(cell->hasKeyboardFocus());
    grid.view->clearFocus();
    for (MediaGridCellItem* cell : grid.view->visibleItems())
        EXPECT_FALSE(cell->hasKeyboardFocus());
}

} // namespace
} // namespace vantrel
