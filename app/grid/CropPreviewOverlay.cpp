#include "app/grid/CropPreviewOverlay.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "app/common/SymbolIcon.h"

#include <QPainter>
#include <QPalette>
#include <QTransform>

namespace vantrel {

namespace {

std::optional<double> cropPreviewAspectRatio(const MediaGridItemPresentation& presentation)
{
    const auto& details = presentation.snapshot.details;
    if (!details || !details->exif)
        return std::nullopt;
    const kestrum::EXIFData& exif = details->exif->data;
    if (!exif.imageWidth || !exif.imageHeight || *exif.imageHeight < 1)
        return std::nullopt;
    const double ratio = double(*exif.imageWidth) / double(*exif.imageHeight);
    return kestrum::swapsWidthAndHeight(presentation.displayOrientation) ? 1.0 / ratio : ratio;
}

std::optional<CropDisplayGeometry> cropPreviewGeometry(const MediaGridItemPresentation& presentation)
{
    const auto& details = presentation.snapshot.details;
    if (!details || !details->metadata)
        return std::nullopt;
    const kestrum::XMPCrop& crop = details->metadata->payload.crop;
    const kestrum::EXIFOrientation orientation = presentation.displayOrientation;
    const kestrum::XMPCrop::OrientationGeometry geometry{kestrum::isMirrored(orientation),
                                                         kestrum::clockwiseQuarterTurns(orientation)};
    return CropDisplayGeometry::make(crop.displayRect(geometry, cropPreviewAspectRatio(presentation)),
                                     crop.angle.value_or(0));
}

} // namespace

bool CropPreviewOverlay::showCropOverlaySetting(const kestrum::Preferences& preferences)
{
    return preferences.boolValue(showCropOverlayKey, true);
}

CropPreviewOverlay::CropPreviewOverlay(bool showCropOverlay) : showCropOverlay_(showCropOverlay)
{
}

bool CropPreviewOverlay::sameImage(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.cacheKey() == b.cacheKey();
}

void CropPreviewOverlay::clearRendering()
{
    rendering_ = Rendering::none;
    geometry_.reset();
}

void CropPreviewOverlay::update(QImage& shownImage, const std::optional<MediaGridItemPresentation>& presentation,
                                bool showCropOverlay)
{
    presentation_ = presentation;
    showCropOverlay_ = showCropOverlay;
    const bool showsCrop = croppedImage_ && sameImage(shownImage, *croppedImage_);
    if (!showsCrop && !sameImage(shownImage, originalImage_)) {
        originalImage_ = shownImage;
        croppedImage_.reset();
        renderedGeometry_.reset();
    }
    if (!presentation_ || originalImage_.isNull()) {
        reset(shownImage);
        return;
    }
    const std::optional<CropDisplayGeometry> geometry = cropPreviewGeometry(*presentation_);
    if (!geometry) {
        reset(shownImage);
        return;
    }
    geometry_ = geometry;
    if (!showCropOverlay_) {
        if (!renderedGeometry_ || *renderedGeometry_ != *geometry || !croppedImage_) {
            croppedImage_ = geometry->croppedImage(originalImage_);
            renderedGeometry_ = geometry;
            ++croppedRenderCount_;
        }
        if (croppedImage_) {
            if (!sameImage(shownImage, *croppedImage_))
                shownImage = *croppedImage_;
            rendering_ = Rendering::cropped;
            return;
        }
    }
    if (!sameImage(shownImage, originalImage_))
        shownImage = originalImage_;
    rendering_ = Rendering::overlay;
}

void CropPreviewOverlay::reset(QImage& shownImage)
{
    if (croppedImage_ && sameImage(shownImage, *croppedImage_))
        shownImage = originalImage_;
    originalImage_ = QImage();
    croppedImage_.reset();
    renderedGeometry_.reset();
    presentation_.reset();
    clearRendering();
}

bool CropPreviewOverlay::preferenceDidChange(QImage& shownImage, bool showCropOverlay)
{
    if (showCropOverlay == showCropOverlay_)
        return false;
    update(shownImage, presentation_, showCropOverlay);
    return true;
}

std::optional<CropPreviewOverlay::OverlayPaths> CropPreviewOverlay::overlayPaths(const QRectF& viewBounds,
                                                                                 const QSizeF& imageSize) const
{
    if (rendering_ != Rendering::overlay || !geometry_)
        return std::nullopt;
    const std::optional<QRectF> fitted = aspectFitRect(imageSize, viewBounds);
    if (!fitted)
        return std::nullopt;
    const QRectF& r = geometry_->rect;
    const QRectF crop(fitted->x() + r.x() * fitted->width(), fitted->y() + r.y() * fitted->height(),
                      fitted->width() * r.width(), fitted->height() * r.height());
    // Clockwise on screen: y grows downward here.
    QTransform turn;
    turn.translate(crop.center().x(), crop.center().y());
    turn.rotate(geometry_->angle);
    turn.translate(-crop.center().x(), -crop.center().y());
    QPainterPath frame;
    frame.addRect(crop);
    OverlayPaths paths;
    paths.border = turn.map(frame);
    paths.dim.setFillRule(Qt::OddEvenFill);
    paths.dim.addRect(*fitted);
    paths.dim.addPath(paths.border);
    return paths;
}

std::optional<QRectF> CropPreviewOverlay::badgeRect(const QRectF& viewBounds, const QSizeF& imageSize) const
{
    if (rendering_ != Rendering::cropped)
        return std::nullopt;
    const std::optional<QRectF> fitted = aspectFitRect(imageSize, viewBounds);
    if (!fitted || fitted->width() < 28 || fitted->height() < 28)
        return std::nullopt;
    return QRectF(fitted->right() - 24, fitted->bottom() - 24, 20, 20);
}

void CropPreviewOverlay::paint(QPainter& painter, const QRectF& viewBounds, const QSizeF& imageSize) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto paths = overlayPaths(viewBounds, imageSize)) {
        painter.fillPath(paths->dim, QColor(0, 0, 0, 128));
        painter.strokePath(paths->border, QPen(Qt::white, 1.5));
    } else if (const auto badge = badgeRect(viewBounds, imageSize)) {
        QColor surface = QPalette().color(QPalette::Window);
        surface.setAlphaF(0.9f);
        QPainterPath rounded;
        rounded.addRoundedRect(*badge, 4, 4);
        painter.fillPath(rounded, surface);
        const QIcon icon = symbolIcon(u"crop");
        if (!icon.isNull())
            icon.paint(&painter, badge->adjusted(4, 4, -4, -4).toRect());
    }
    painter.restore();
}

} // namespace vantrel
