#include "app/grid/GridLoupeOverlay.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/session/MediaSession.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "tests/app/grid/GridCellTestItems.h"
#include "tests/app/support/FolderRuntimeContext.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// The grid's view: it counts the presses and releases that reach it.
class CountingView : public QWidget {
public:
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

// A 64 x 64 JPEG in four quadrants (red, green / blue, yellow) opened
// through a real session, one cell at (100, 100, 200, 160) in a grid window
// 1000 points wide whose cell shows a 16-pixel thumbnail.
struct LoupeFixture {
    LoupeFixture()
    {
        QImage image(64, 64, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            painter.fillRect(0, 0, 32, 32, Qt::red);
            painter.fillRect(32, 0, 32, 32, Qt::green);
            painter.fillRect(0, 32, 32, 32, Qt::blue);
            painter.fillRect(32, 32, 32, 32, Qt::yellow);
        }
        EXPECT_TRUE(image.save(folder.filePath("IMG_0001.jpg"), nullptr, 100));
        runtime = test::folderRuntime(folder.path());
        runtime.session->loadCullables();
        preferences = std::make_shared<kestrum::Preferences>(folder.filePath("preferences.json"));

        cell.setBounds(cellFrame);
        const auto items = runtime.session->cullables();
        EXPECT_EQ(items.size(), 1u);
        MediaGridCellItem::ThumbnailRequest request;
        request.session = runtime.session;
        request.requestIdentity = QStringLiteral("grid|16");
        request.maxDimension = 16;
        cell.configure(MediaGridItemPresentation::fromDisplayItem(test::displayItem(items.front()), 0, 0, false, false,
                                                                  std::nullopt, std::nullopt),
                       {}, request);
        EXPECT_TRUE(QTest::qWaitFor([&] { return cell.thumbnailState() == MediaGridCellItem::ThumbnailState::shown; }));
        EXPECT_EQ(cell.shownThumbnail().width(), 16);

        // Frameless, so the window is exactly 1000 points wide.
        view.setWindowFlag(Qt::FramelessWindowHint);
        view.resize(1000, 700);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    std::unique_ptr<GridLoupeOverlay> makeOverlay(bool enabled)
    {
        return std::make_unique<GridLoupeOverlay>(
            &view, [this](const QPoint& point) { return cellFrame.contains(point) ? &cell : nullptr; }, runtime.session,
            preferences, enabled);
    }

    QTemporaryDir folder;
    test::FolderRuntime runtime;
    std::shared_ptr<kestrum::Preferences> preferences;
    std::shared_ptr<MediaGridThumbnailCache> cache = std::make_shared<MediaGridThumbnailCache>(1 << 24);
    QRectF cellFrame{100, 100, 200, 160};
    MediaGridCellItem cell{cache, nullptr};
    CountingView view;
};

bool loupeColorNear(const QColor& color, const QColor& expected)
{
    return std::abs(color.red() - expected.red()) < 60 && std::abs(color.green() - expected.green()) < 60 &&
           std::abs(color.blue() - expected.blue()) < 60;
}

// What the loupe shows (grabbing renders, which is not const).
QImage grabbed(const GridLoupeWidget& loupe)
{
    return const_cast<GridLoupeWidget&>(loupe).grab().toImage();
}

TEST(GridLoupeOverlayTest, DiameterIsTwoThirdsOfTheWindowUpTo800)
{
    EXPECT_NEAR(GridLoupeOverlay::diameter(1000), 667, 1e-9);
    EXPECT_NEAR(GridLoupeOverlay::diameter(1400), 800, 1e-9);
    EXPECT_NEAR(GridLoupeOverlay::diameter(600), 400.2, 1e-9);
}

TEST(GridLoupeOverlayTest, PressesItCannotServeGoToTheView)
{
    LoupeFixture fixture;
    auto overlay = fixture.makeOverlay(false);
    EXPECT_EQ(fixture.view.cursor().shape(), Qt::ArrowCursor);

    QTest::mousePress(&fixture.view, Qt::LeftButton, {}, QPoint(200, 180));
    QTest::mouseRelease(&fixture.view, Qt::LeftButton, {}, QPoint(200, 180));
    EXPECT_EQ(fixture.view.presses, 1) << "loupe mode off: the grid selects as usual";
    EXPECT_FALSE(overlay->isActive());
    EXPECT_EQ(overlay->loupeWidget(), nullptr);

    overlay->setEnabled(fixture.runtime.session, true);
    EXPECT_EQ(fixture.view.cursor().shape(), Qt::BitmapCursor) << "the zoom-in cursor";
    QTest::mousePress(&fixture.view, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(&fixture.view, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(fixture.view.presses, 2) << "between items";
    EXPECT_FALSE(overlay->isActive());

    overlay->setEnabled(nullptr, true);
    QTest::mousePress(&fixture.view, Qt::LeftButton, {}, QPoint(200, 180));
    QTest::mouseRelease(&fixture.view, Qt::LeftButton, {}, QPoint(200, 180));
    EXPECT_EQ(fixture.view.presses, 3) << "no session";
}

TEST(GridLoupeOverlayTest, MagnifiesUnderThePointerWhileTheButtonIsHeld)
{
    LoupeFixture fixture;
    auto overlay = fixture.makeOverlay(true);
    const QPoint centre = fixture.cellFrame.center().toPoint();

    QTest::mousePress(&fixture.view, Qt::LeftButton, {}, centre);
    EXPECT_EQ(fixture.view.presses, 0) << "the loupe takes the press";
    EXPECT_TRUE(overlay->isActive());
    EXPECT_EQ(fixture.view.cursor().shape(), Qt::BlankCursor) << "the pointer hides";

    // First the thumbnail, then the display-size image.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return overlay->loupeWidget() && overlay->loupeWidget()->isVisible() &&
               overlay->loupeWidget()->image().width() == 64;
    }));
    const GridLoupeWidget& loupe = *overlay->loupeWidget();
    EXPECT_TRUE(loupe.isWindow());
    EXPECT_EQ(loupe.size(), QSize(667, 667));
    const QPoint globalCentre = fixture.view.mapToGlobal(centre);
    EXPECT_LE((loupe.geometry().center() - globalCentre).manhattanLength(), 1);
    // The middle of the item is the middle of the image square.
    EXPECT_EQ(loupe.imageSquare(), QRectF(-1000.5, -1000.5, 2668, 2668));
    const QImage shown = grabbed(loupe);
    EXPECT_TRUE(loupeColorNear(shown.pixelColor(333 - 150, 333 - 150), Qt::red));
    EXPECT_TRUE(loupeColorNear(shown.pixelColor(333 + 150, 333 + 150), Qt::yellow));

    // Dragging to the item's lower-left corner puts the square's lower-left
    // corner in the middle.
    const QPoint lowerLeft(100, 260);
    QTest::mouseMove(&fixture.view, lowerLeft);
    EXPECT_NEAR(loupe.imageSquare().left(), 333.5, 1e-9);
    EXPECT_NEAR(loupe.imageSquare().bottom(), 333.5, 1e-9);
    EXPECT_LE((loupe.geometry().center() - fixture.view.mapToGlobal(lowerLeft)).manhattanLength(), 1);
    const QImage corner = grabbed(loupe);
    EXPECT_TRUE(loupeColorNear(corner.pixelColor(333 + 150, 333 - 150), Qt::blue));
    EXPECT_FALSE(loupeColorNear(corner.pixelColor(333 - 150, 333 + 150), Qt::blue)) << "nothing beyond the image";

    // Out of the item: still the same item, sliding further away.
    QTest::mouseMove(&fixture.view, QPoint(40, 300));
    EXPECT_TRUE(overlay->isActive());
    EXPECT_GT(loupe.imageSquare().left(), 333.5);

    QTest::mouseRelease(&fixture.view, Qt::LeftButton, {}, QPoint(40, 300));
    EXPECT_EQ(fixture.view.releases, 0);
    EXPECT_FALSE(overlay->isActive());
    EXPECT_FALSE(loupe.isVisible());
    EXPECT_EQ(fixture.view.cursor().shape(), Qt::BitmapCursor) << "back to the zoom-in cursor";

    overlay->setEnabled(fixture.runtime.session, false);
    EXPECT_EQ(fixture.view.cursor().shape(), Qt::ArrowCursor);
}

TEST(GridLoupeOverlayTest, ReadsFinishingAfterTheReleaseChangeNothing)
{
    LoupeFixture fixture;
    auto overlay = fixture.makeOverlay(true);
    const QPoint centre = fixture.cellFrame.center().toPoint();
    QTest::mousePress(&fixture.view, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(&fixture.view, Qt::LeftButton, {}, centre);
    QTest::qWait(300);
    EXPECT_FALSE(overlay->isActive());
    EXPECT_TRUE(overlay->loupeWidget() == nullptr || !overlay->loupeWidget()->isVisible());

    // Switching loupe mode off mid-press ends the loupe and its read.
    QTest::mousePress(&fixture.view, Qt::LeftButton, {}, centre);
    overlay->setEnabled(fixture.runtime.session, false);
    EXPECT_FALSE(overlay->isActive());
    QTest::qWait(300);
    EXPECT_TRUE(overlay->loupeWidget() == nullptr || !overlay->loupeWidget()->isVisible());
    EXPECT_EQ(fixture.view.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(&fixture.view, Qt::LeftButton, {}, centre);
    EXPECT_EQ(fixture.view.releases, 1) << "a release after the loupe ended is the view's";
}

} // namespace
} // namespace vantrel
