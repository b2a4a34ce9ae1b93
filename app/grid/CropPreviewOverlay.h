#pragma once

#include "app/grid/CropDisplayGeometry.h"
#include "app/grid/MediaGridItemPresentation.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

namespace kestrum {
class Preferences;
}

namespace vantrel {

// Shows the stored crop of an item on its thumbnail, in one of two
// renderings: the whole thumbnail with the outside of the crop dimmed and
// the turned crop frame outlined ("display.showCropOverlay" on, the
// default), or the thumbnail replaced by the cropped image with a crop badge
// in its corner. The thumbnail is the image the owner shows (`shownImage`);
// the overlay may swap it for the cropped one and gives the original back
// on reset. The owner draws the dimming, frame and badge through paint().
class CropPreviewOverlay {
public:
    enum class Rendering { none, overlay, cropped };

    static inline const QString showCropOverlayKey = QStringLiteral("display.showCropOverlay");
    // The stored Boolean; true when absent.
    static bool showCropOverlaySetting(const kestrum::Preferences& preferences);

    explicit CropPreviewOverlay(bool showCropOverlay = true);

    // Shows the crop of `presentation` on `shownImage`.
    void update(QImage& shownImage, const std::optional<MediaGridItemPresentation>& presentation, bool showCropOverlay);
    // Removes every trace of the crop and forgets the item; `shownImage`
    // gets the original back only while it shows the rendered crop.
    void reset(QImage& shownImage);
    // A change of the preference: update with the stored item when the
    // value differs from the one last used. True when anything was redone.
    bool preferenceDidChange(QImage& shownImage, bool showCropOverlay);

    Rendering rendering() const { return rendering_; }
    bool showCropOverlay() const { return showCropOverlay_; }
    const std::optional<CropDisplayGeometry>& geometry() const { return geometry_; }
    const std::optional<QImage>& croppedImage() const { return croppedImage_; }
    // How often the cropped image was rendered (a rendering is kept for its
    // geometry and original image).
    int croppedRenderCount() const { return croppedRenderCount_; }

    // Overlay rendering in `viewBounds` for an image of `imageSize`: the
    // dimmed area (the fitted image minus the turned crop, even-odd) and
    // the frame. Nothing in another rendering or without a fitted image.
    struct OverlayPaths {
        QPainterPath dim;
        QPainterPath border;
    };
    std::optional<OverlayPaths> overlayPaths(const QRectF& viewBounds, const QSizeF& imageSize) const;
    // Cropped rendering: the 20 × 20 badge 4 points in from the right and
    // bottom edges of the fitted image, when that is at least 28 × 28.
    std::optional<QRectF> badgeRect(const QRectF& viewBounds, const QSizeF& imageSize) const;

    // Draws the overlay for the image shown in `viewBounds`.
    void paint(QPainter& painter, const QRectF& viewBounds, const QSizeF& imageSize) const;

private:
    static bool sameImage(const QImage& a, const QImage& b);
    void clearRendering();

    bool showCropOverlay_ = true;
    std::optional<MediaGridItemPresentation> presentation_;
    QImage originalImage_;
    std::optional<QImage> croppedImage_;
    std::optional<CropDisplayGeometry> renderedGeometry_;
    std::optional<CropDisplayGeometry> geometry_;
    Rendering rendering_ = Rendering::none;
    int croppedRenderCount_ = 0;
};

} // namespace vantrel
