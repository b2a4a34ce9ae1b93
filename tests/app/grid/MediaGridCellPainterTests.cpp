#include "app/grid/MediaGridCellPainter.h"

#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridCellLayout.h"
#include "app/grid/MediaGridControls.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "tests/app/grid/GridCellTestItems.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using Cell = MediaGridCellItem;

// Renders `cell` on white; when VANTREL_CELL_PNG_DIR is set the image is
// saved there too, to be looked at.
QImage render(const Cell& cell, const char* name)
{
    QImage image(cell.bounds().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Mid, QColor(200, 200, 200));
    QPainter painter(&image);
    MediaGridCellPainter::paint(painter, cell, palette);
    painter.end();
    if (const QByteArray folder = qgetenv("VANTREL_CELL_PNG_DIR"); !folder.isEmpty())
        image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    return image;
}

bool isReddish(const QColor& color)
{
    return color.red() > 200 && color.green() < 120 && color.blue() < 120;
}

struct PaintedCell {
    explicit PaintedCell(const test::GridCellItem& item, Cell::HostConfiguration host = {})
    {
        cell.setBounds(QRectF(0, 0, 180, 180));
        presentation = item.presentation();
        cell.configure(presentation, host, {});
    }
    void showThumbnail(const QImage& image)
    {
        const Cell::ThumbnailIdentity identity = *cell.thumbnailIdentity();
        cell.applyLoadedRendition(image, presentation.id, identity, QStringLiteral("k"));
    }

    std::shared_ptr<MediaGridThumbnailCache> cache = std::make_shared<MediaGridThumbnailCache>(1 << 24);
    Cell cell{cache, nullptr};
    MediaGridItemPresentation presentation;
};

TEST(MediaGridCellPainterTest, DrawsTheThumbnailFittedAndTheFooterState)
{
    test::GridCellItem item;
    item.payload.workflow.rating = 3;
    item.payload.workflow.label = kestrum::ColorLabel::red;
    PaintedCell painted(item);
    QImage thumbnail(160, 80, QImage::Format_RGB32);
    thumbnail.fill(QColor(0, 160, 0));
    painted.showThumbnail(thumbnail);
    const QImage image = render(painted.cell, "rated-red-label");
    const MediaGridCellLayout layout = MediaGridCellLayout::make(painted.cell);

    EXPECT_EQ(image.pixelColor(layout.thumbnail.center().toPoint()), QColor(0, 160, 0));
    EXPECT_EQ(image.pixelColor(QPoint(int(layout.thumbnail.center().x()), int(layout.thumbnail.top()) + 1)),
              QColor(Qt::white))
        << "a landscape thumbnail leaves the top of a square area empty";
    ASSERT_TRUE(layout.colorBadge && layout.starRating);
    EXPECT_TRUE(isReddish(image.pixelColor(layout.colorBadge->center().toPoint())));
    auto starCentre = [&](int star) {
        return MediaGridCellLayout::starRect(*layout.starRating, star).center().toPoint();
    };
    EXPECT_EQ(image.pixelColor(starCentre(3)), MediaGridStarRatingView::filledColor()) << "rated stars are filled";
    EXPECT_FALSE(layout.flagButton.has_value()) << "an unflagged item at rest shows no flag";
}

TEST(MediaGridCellPainterTest, SelectionAndDimmingShowInThePixels)
{
    test::GridCellItem item;
    PaintedCell painted(item);
    painted.cell.setSelected(true);
    const QImage selected = render(painted.cell, "selected");
    const QColor corner = selected.pixelColor(3, 3);
    EXPECT_NE(corner, QColor(Qt::white)) << "the selection background fills the cell";

    Cell::HostConfiguration host;
    PaintedCell dimmed(item, host);
    MediaGridItemPresentation filtered = dimmed.presentation;
    filtered.isDimmedByFilterPreset = true;
    dimmed.cell.configure(filtered, host, {});
    QImage black(100, 100, QImage::Format_RGB32);
    black.fill(Qt::black);
    dimmed.presentation = filtered;
    dimmed.showThumbnail(black);
    const QImage image = render(dimmed.cell, "dimmed");
    const QColor centre = image.pixelColor(MediaGridCellLayout::make(dimmed.cell).thumbnail.center().toPoint());
    EXPECT_NEAR(centre.red(), 178, 3) << "the thumbnail is drawn at 0.3 alpha over white";
}

TEST(MediaGridCellPainterTest, CropOverlayDimsOutsideTheCrop)
{
    test::GridCellItem item;
    item.payload.crop = test::cropOf(0.25, 0.25, 0.75, 0.75);
    PaintedCell painted(item);
    QImage thumbnail(100, 100, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    painted.showThumbnail(thumbnail);
    ASSERT_NE(painted.cell.cropPreviewOverlay(), nullptr);
    const QImage image = render(painted.cell, "crop-overlay");
    const QRectF area = MediaGridCellLayout::make(painted.cell).thumbnail;
    const QRectF fitted = *aspectFitRect(QSizeF(100, 100), area);
    EXPECT_EQ(image.pixelColor(fitted.center().toPoint()), QColor(Qt::white));
    EXPECT_LT(image.pixelColor((fitted.topLeft() + QPointF(3, 3)).toPoint()).red(), 140);
}

TEST(MediaGridCellPainterTest, OverlaysDrawOverTheThumbnail)
{
    test::GridCellItem item;
    Cell::HostConfiguration host;
    host.overlays.binBadge = BinAssignmentBadge{2, QStringLiteral("Keepers")};
    host.overlays.showsCullStateIndicator = true;
    host.overlays.cullStateIndicatorIsCompleted = true;
    PaintedCell painted(item, host);
    const QImage image = render(painted.cell, "overlays");
    const QRectF area = MediaGridCellLayout::make(painted.cell).thumbnail;
    const QColor square = image.pixelColor((area.topLeft() + QPointF(7, 7)).toPoint());
    EXPECT_GT(square.green(), 150);
    EXPECT_LT(square.red(), 100);
    const QColor badge = image.pixelColor((area.bottomRight() - QPointF(4, 5)).toPoint());
    EXPECT_GT(badge.red(), 200);
    EXPECT_GT(badge.green(), 100);
    EXPECT_LT(badge.blue(), 80);
}

} // namespace
} // namespace vantrel
