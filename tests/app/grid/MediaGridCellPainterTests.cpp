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

// Paints `cell` (bounds anywhere inside the canvas) on a canvas of
// `canvasSize` logical pixels at `ratio` device pixels per logical pixel.
QImage renderOnCanvas(const Cell& cell, const QSize& canvasSize, qreal ratio, const QColor& background)
{
    QImage image(canvasSize * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Mid, QColor(200, 200, 200));
    QPainter painter(&image);
    MediaGridCellPainter::paint(painter, cell, palette);
    return image;
}

bool isMagenta(const QColor& color)
{
    return color.red() > 200 && color.green() < 60 && color.blue() > 200;
}

// The device pixels of a logical rectangle, shrunk by `inset` device pixels.
QRect devicePixels(const QRectF& logical, qreal ratio, int inset)
{
    const QRectF scaled(logical.topLeft() * ratio, logical.size() * ratio);
    return scaled.toAlignedRect().adjusted(inset, inset, -inset, -inset);
}

TEST(MediaGridCellPainterTest, ThumbnailsFitBetweenHeaderAndFooterAtEveryShapeSizeAndRatio)
{
    struct Case {
        const char* name;
        QSize image;
        QSizeF cell;
        qreal ratio;
    };
    const Case cases[] = {
        {"portrait", {192, 256}, {120, 120}, 1.0},   {"portrait", {384, 512}, {220, 190}, 1.25},
        {"square", {256, 256}, {120, 120}, 1.25},    {"square", {384, 384}, {220, 190}, 1.0},
        {"panorama", {384, 96}, {120, 120}, 1.0},    {"panorama", {384, 96}, {220, 190}, 1.25},
        {"small cached", {48, 64}, {220, 190}, 1.0}, {"small cached", {64, 48}, {220, 190}, 1.25},
    };
    const QColor background(20, 200, 220);
    const QSize canvas(300, 280);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.cell.width() << "x" << c.cell.height() << " @"
                                        << c.ratio);
        test::GridCellItem item;
        PaintedCell painted(item);
        painted.cell.setBounds(QRectF(QPointF(40, 30), c.cell));
        painted.cell.setSelected(true);
        QImage thumbnail(c.image, QImage::Format_RGB32);
        thumbnail.fill(QColor(255, 0, 255));
        painted.showThumbnail(thumbnail);
        const QImage image = renderOnCanvas(painted.cell, canvas, c.ratio, background);
        const MediaGridCellLayout layout = MediaGridCellLayout::make(painted.cell);
        ASSERT_TRUE(layout.header && layout.footer);

        const QRect cellPixels = devicePixels(painted.cell.bounds(), c.ratio, -1);
        int changedOutside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!cellPixels.contains(x, y) && image.pixelColor(x, y) != background)
                    ++changedOutside;
            }
        }
        EXPECT_EQ(changedOutside, 0) << "nothing is drawn outside the cell";

        for (const QRectF& bar : {*layout.header, *layout.footer}) {
            const QRect pixels = devicePixels(bar, c.ratio, 0);
            int covered = 0;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                for (int x = pixels.left(); x <= pixels.right(); ++x)
                    covered += isMagenta(image.pixelColor(x, y));
            }
            EXPECT_EQ(covered, 0) << "the header and footer keep the cell's own pixels";
        }

        // The image fills the area along its tighter side, keeping its shape.
        const QRectF fitted = *aspectFitRect(QSizeF(c.image), layout.thumbnail);
        EXPECT_TRUE(qFuzzyCompare(fitted.width(), layout.thumbnail.width()) ||
                    qFuzzyCompare(fitted.height(), layout.thumbnail.height()));
        const QRect inside = devicePixels(fitted, c.ratio, 2);
        for (const QPoint probe :
             {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight(), inside.center()})
            EXPECT_TRUE(isMagenta(image.pixelColor(probe)))
                << "inside the fitted image at " << probe.x() << "," << probe.y();
        const QRect outside = devicePixels(fitted, c.ratio, -3);
        for (const QPoint probe :
             {QPoint(outside.left(), inside.center().y()), QPoint(outside.right(), inside.center().y()),
              QPoint(inside.center().x(), outside.top()), QPoint(inside.center().x(), outside.bottom())})
            EXPECT_FALSE(isMagenta(image.pixelColor(probe)))
                << "beside the fitted image at " << probe.x() << "," << probe.y();
    }
}

TEST(MediaGridCellPainterTest, CropOverlayFollowsTheFittedPortraitImage)
{
    test::GridCellItem item;
    item.payload.crop = test::cropOf(0.25, 0.25, 0.75, 0.75);
    PaintedCell painted(item);
    QImage thumbnail(192, 256, QImage::Format_RGB32);
    thumbnail.fill(QColor(255, 0, 255));
    painted.showThumbnail(thumbnail);
    ASSERT_NE(painted.cell.cropPreviewOverlay(), nullptr);
    const QColor background(20, 200, 220);
    painted.cell.setBounds(QRectF(20, 20, 180, 180));
    const QImage image = renderOnCanvas(painted.cell, QSize(220, 220), 1.0, background);
    const QRectF area = MediaGridCellLayout::make(painted.cell).thumbnail;
    const QRectF fitted = *aspectFitRect(QSizeF(192, 256), area);
    const QColor dimmed = image.pixelColor((fitted.topLeft() + QPointF(3, 3)).toPoint());
    EXPECT_LT(dimmed.red(), 160) << "the image outside the crop is dimmed";
    EXPECT_LT(dimmed.blue(), 160);
    EXPECT_TRUE(isMagenta(image.pixelColor(fitted.center().toPoint()))) << "the crop itself is not dimmed";
    const QColor beside = image.pixelColor(QPointF(fitted.left() - 3, fitted.center().y()).toPoint());
    EXPECT_FALSE(isMagenta(beside)) << "the image is not drawn beside its fitted rectangle";
    EXPECT_EQ(beside, image.pixelColor(QPointF(area.left() + 1, area.center().y()).toPoint())) << "nor is the dimming";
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
