#include "app/grid/CropPreviewOverlay.h"

#include "Kestrum/core/Preferences.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridThumbnailCache.h"

#include "tests/app/grid/GridCellTestItems.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantrel {
namespace {

using test::cropOf;
using test::GridCellItem;

MediaGridItemPresentation croppedItem(const kestrum::XMPCrop& crop, std::optional<QSize> pixelSize = QSize(400, 200),
                                      kestrum::EXIFOrientation orientation = kestrum::EXIFOrientation::normal)
{
    GridCellItem item;
    item.payload.crop = crop;
    item.pixelSize = pixelSize;
    item.orientation = orientation;
    return item.presentation();
}

TEST(CropDisplayGeometryTest, AcceptsOnlyFiniteRectanglesWithinTheImage)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::optional<QRectF> rect;
        double angle;
        bool valid;
    };
    const Case cases[] = {
        {"inside", QRectF(0.1, 0.1, 0.5, 0.5), 0, true},
        {"whole image", QRectF(0, 0, 1, 1), 10, true},
        {"zero width", QRectF(0.1, 0.1, 0, 0.5), 0, false},
        {"wider than the image", QRectF(0, 0, 1.01, 0.5), 0, false},
        {"no rectangle", std::nullopt, 0, false},
        {"infinite angle", QRectF(0, 0, 0.5, 0.5), std::numeric_limits<double>::infinity(), false},
        {"NaN origin", QRectF(nan, 0, 0.5, 0.5), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CropDisplayGeometry::make(c.rect, c.angle).has_value(), c.valid);
    }
}

TEST(CropDisplayGeometryTest, AspectFitCentresTheScaledSize)
{
    EXPECT_EQ(aspectFitRect(QSizeF(200, 100), QRectF(0, 0, 100, 100)), QRectF(0, 25, 100, 50));
    EXPECT_EQ(aspectFitRect(QSizeF(100, 200), QRectF(10, 0, 100, 100)), QRectF(35, 0, 50, 100));
    EXPECT_FALSE(aspectFitRect(QSizeF(0, 10), QRectF(0, 0, 10, 10)).has_value());
    EXPECT_FALSE(aspectFitRect(QSizeF(10, 10), QRectF(0, 0, 10, 0)).has_value());
}

TEST(CropDisplayGeometryTest, CroppedImageHoldsTheCropAtItsPixelSize)
{
    const QImage image = test::halvesImage(200, 100);
    const auto right = CropDisplayGeometry::make(QRectF(0.5, 0, 0.5, 1), 0)->croppedImage(image);
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(right->size(), QSize(100, 100));
    EXPECT_EQ(right->pixelColor(50, 50), QColor(Qt::blue));
    const auto tiny = CropDisplayGeometry::make(QRectF(0, 0, 0.001, 0.001), 0)->croppedImage(image);
    ASSERT_TRUE(tiny.has_value());
    EXPECT_EQ(tiny->size(), QSize(1, 1)) << "each side is at least one pixel";
}

TEST(CropDisplayGeometryTest, TurnedCropTakesTheImageTurnedBackAboutTheCropCentre)
{
    // A horizontal band through the centre; seen through a crop frame
    // turned 90 degrees, it runs vertically in the cropped image.
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 100; ++x)
        for (int y = 45; y < 55; ++y)
            image.setPixelColor(x, y, Qt::black);
    const auto turned = CropDisplayGeometry::make(QRectF(0.25, 0.25, 0.5, 0.5), 90)->croppedImage(image);
    ASSERT_TRUE(turned.has_value());
    EXPECT_EQ(turned->pixelColor(25, 5), QColor(Qt::black));
    EXPECT_EQ(turned->pixelColor(5, 25), QColor(Qt::white));
}

TEST(CropPreviewOverlayTest, OverlayRenderingDimsOutsideTheCropAndKeepsTheImage)
{
    CropPreviewOverlay overlay;
    const QImage thumbnail = test::halvesImage(200, 100);
    QImage shown = thumbnail;
    overlay.update(shown, croppedItem(cropOf(0.25, 0.25, 0.75, 0.75)), true);
    EXPECT_EQ(overlay.rendering(), CropPreviewOverlay::Rendering::overlay);
    EXPECT_EQ(shown.cacheKey(), thumbnail.cacheKey());
    const auto paths = overlay.overlayPaths(QRectF(0, 0, 200, 200), shown.size());
    ASSERT_TRUE(paths.has_value());
    // The image fits at y 50…150; the crop is its middle quarter.
    EXPECT_EQ(paths->border.boundingRect(), QRectF(50, 75, 100, 50));
    EXPECT_TRUE(paths->dim.contains(QPointF(10, 60)));
    EXPECT_FALSE(paths->dim.contains(QPointF(100, 100)));
    EXPECT_FALSE(overlay.badgeRect(QRectF(0, 0, 200, 200), shown.size()).has_value());
}

TEST(CropPreviewOverlayTest, AnAngleTurnsTheFrameClockwiseOnScreen)
{
    CropPreviewOverlay overlay;
    QImage shown = test::halvesImage(100, 100);
    overlay.update(shown, croppedItem(cropOf(0.2, 0.4, 0.8, 0.6, 10), std::nullopt), true);
    const auto paths = overlay.overlayPaths(QRectF(0, 0, 100, 100), shown.size());
    ASSERT_TRUE(paths.has_value());
    // The frame's first corner (top left, 20/40) turns clockwise about the
    // centre (50/50): y grows downward, so it moves up and right.
    const QPointF corner = paths->border.elementAt(0);
    const double radians = 10 * M_PI / 180;
    EXPECT_NEAR(corner.x(), 50 + (-30) * std::cos(radians) - (-10) * std::sin(radians), 1e-6);
    EXPECT_NEAR(corner.y(), 50 + (-30) * std::sin(radians) + (-10) * std::cos(radians), 1e-6);
    EXPECT_LT(corner.y(), 40);
}

TEST(CropPreviewOverlayTest, CroppedRenderingSwapsTheImageOnceAndShowsTheBadge)
{
    CropPreviewOverlay overlay(false);
    const QImage thumbnail = test::halvesImage(200, 100);
    QImage shown = thumbnail;
    const MediaGridItemPresentation item = croppedItem(cropOf(0.5, 0, 1, 1));
    overlay.update(shown, item, false);
    EXPECT_EQ(overlay.rendering(), CropPreviewOverlay::Rendering::cropped);
    EXPECT_EQ(shown.size(), QSize(100, 100));
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::blue));
    overlay.update(shown, item, false);
    EXPECT_EQ(overlay.croppedRenderCount(), 1) << "the same crop renders once";
    EXPECT_EQ(overlay.badgeRect(QRectF(0, 0, 100, 100), shown.size()), QRectF(76, 76, 20, 20));
    EXPECT_FALSE(overlay.badgeRect(QRectF(0, 0, 27, 100), shown.size()).has_value())
        << "a fitted image below 28 points shows no badge";

    // A new thumbnail becomes the original and is cropped again.
    QImage larger = test::halvesImage(400, 200);
    shown = larger;
    overlay.update(shown, item, false);
    EXPECT_EQ(overlay.croppedRenderCount(), 2);
    EXPECT_EQ(shown.size(), QSize(200, 200));
}

TEST(CropPreviewOverlayTest, PreferenceChangesSwitchRenderingsWithoutReloading)
{
    CropPreviewOverlay overlay(true);
    const QImage thumbnail = test::halvesImage(200, 100);
    QImage shown = thumbnail;
    overlay.update(shown, croppedItem(cropOf(0.5, 0, 1, 1)), true);
    EXPECT_FALSE(overlay.preferenceDidChange(shown, true));
    EXPECT_TRUE(overlay.preferenceDidChange(shown, false));
    EXPECT_EQ(overlay.rendering(), CropPreviewOverlay::Rendering::cropped);
    EXPECT_EQ(shown.size(), QSize(100, 100));
    EXPECT_TRUE(overlay.preferenceDidChange(shown, true));
    EXPECT_EQ(overlay.rendering(), CropPreviewOverlay::Rendering::overlay);
    EXPECT_EQ(shown.cacheKey(), thumbnail.cacheKey()) << "the original image comes back";

    overlay.reset(shown);
    EXPECT_TRUE(overlay.preferenceDidChange(shown, false));
    EXPECT_EQ(overlay.rendering(), CropPreviewOverlay::Rendering::none) << "after reset nothing shows";
    EXPECT_EQ(shown.cacheKey(), thumbnail.cacheKey());
}

TEST(CropPreviewOverlayTest, ResetRestoresOnlyTheRenderedCrop)
{
    CropPreviewOverlay overlay(false);
    const QImage thumbnail = test::halvesImage(200, 100);
    QImage shown = thumbnail;
    overlay.update(shown, croppedItem(cropOf(0.5, 0, 1, 1)), false);
    overlay.reset(shown);
    EXPECT_EQ(shown.cacheKey(), thumbnail.cacheKey());

    overlay.update(shown, croppedItem(cropOf(0.5, 0, 1, 1)), false);
    const QImage other = test::halvesImage(10, 10);
    shown = other;
    overlay.reset(shown);
    EXPECT_EQ(shown.cacheKey(), other.cacheKey()) << "another image is left alone";
}

TEST(CropPreviewOverlayTest, UnusableCropsShowNothing)
{
    struct Case {
        const char* name;
        kestrum::XMPCrop crop;
    };
    kestrum::XMPCrop applied = cropOf(0.1, 0.1, 0.9, 0.9);
    applied.alreadyApplied = true;
    kestrum::XMPCrop missingEdge = cropOf(0.1, 0.1, 0.9, 0.9);
    missingEdge.bottom.reset();
    const Case cases[] = {
        {"already applied", applied},
        {"missing edge", missingEdge},
        {"zero width", cropOf(0.5, 0.1, 0.5, 0.9)},
        {"wider than the image", cropOf(-0.5, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CropPreviewOverlay overlay(false);
        const QImage thumbnail = test::halvesImage(200, 100);
        QImage shown = thumbnail;
        overlay.update(shown, croppedItem(c.crop), false);
        EXPECT_EQ(overlay.rendering(), CropPreviewOverlay::Rendering::none);
        EXPECT_EQ(shown.cacheKey(), thumbnail.cacheKey());
    }
}

TEST(CropPreviewOverlayTest, QuarterTurnsUseTheInvertedSensorRatio)
{
    // A landscape sensor (400 × 200) shown upright in portrait: the turned
    // crop's frame takes the displayed proportions.
    CropPreviewOverlay overlay;
    QImage shown(100, 200, QImage::Format_RGB32);
    const auto landscape = croppedItem(cropOf(0.25, 0.25, 0.75, 0.75, 30));
    const auto portrait =
        croppedItem(cropOf(0.25, 0.25, 0.75, 0.75, 30), QSize(400, 200), kestrum::EXIFOrientation::rotate90CW);
    overlay.update(shown, landscape, true);
    const QRectF landscapeRect = overlay.geometry()->rect;
    overlay.update(shown, portrait, true);
    ASSERT_TRUE(overlay.geometry().has_value());
    EXPECT_NE(overlay.geometry()->rect.size(), landscapeRect.size());
}

TEST(CropPreviewOverlayTest, CellsFollowThePreferenceAtOnce)
{
    QTemporaryDir folder;
    auto preferences = std::make_shared<kestrum::Preferences>(folder.filePath("prefs.json"));
    MediaGridCellItem cell(std::make_shared<MediaGridThumbnailCache>(1 << 24), preferences);
    cell.setBounds(QRectF(0, 0, 200, 200));
    const MediaGridItemPresentation item = croppedItem(cropOf(0.5, 0, 1, 1));
    cell.configure(item, {}, {});
    cell.applyLoadedRendition(test::halvesImage(200, 100), item.id, *cell.thumbnailIdentity(), "k");
    ASSERT_NE(cell.cropPreviewOverlay(), nullptr);
    EXPECT_EQ(cell.cropPreviewOverlay()->rendering(), CropPreviewOverlay::Rendering::overlay);
    EXPECT_EQ(cell.shownThumbnail().size(), QSize(200, 100));

    int repaints = 0;
    QObject::connect(&cell, &MediaGridCellItem::needsDisplay, [&repaints] { ++repaints; });
    preferences->setValue(CropPreviewOverlay::showCropOverlayKey, false);
    EXPECT_EQ(cell.cropPreviewOverlay()->rendering(), CropPreviewOverlay::Rendering::cropped);
    EXPECT_EQ(cell.shownThumbnail().size(), QSize(100, 100));
    EXPECT_EQ(repaints, 1);
    preferences->setValue(QStringLiteral("unrelated"), 1);
    EXPECT_EQ(repaints, 1);
}

} // namespace
} // namespace vantrel
