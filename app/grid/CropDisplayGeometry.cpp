#include "app/grid/CropDisplayGeometry.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantrel {

std::optional<CropDisplayGeometry> CropDisplayGeometry::make(const std::optional<QRectF>& rect, double angle)
{
    if (!rect || !std::isfinite(rect->x()) || !std::isfinite(rect->y()) || !std::isfinite(rect->width()) ||
        !std::isfinite(rect->height()) || !std::isfinite(angle))
        return std::nullopt;
    if (!(rect->width() > 0 && rect->width() <= 1 && rect->height() > 0 && rect->height() <= 1))
        return std::nullopt;
    return CropDisplayGeometry{*rect, angle};
}

std::optional<QImage> CropDisplayGeometry::croppedImage(const QImage& image) const
{
    if (image.isNull())
        return std::nullopt;
    const double exactWidth = rect.width() * image.width();
    const double exactHeight = rect.height() * image.height();
    const int width = std::max(1, int(std::round(exactWidth)));
    const int height = std::max(1, int(std::round(exactHeight)));
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return std::nullopt;
    result.setColorSpace(image.colorSpace().isValid() ? image.colorSpace() : QColorSpace(QColorSpace::SRgb));
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // The crop centre lands on the output's centre; the image turns the
    // other way than the frame, so the cropped content stands upright.
    painter.translate(width / 2.0, height / 2.0);
    painter.scale(width / exactWidth, height / exactHeight);
    painter.rotate(-angle);
    painter.translate(-rect.center().x() * image.width(), -rect.center().y() * image.height());
    painter.drawImage(QPointF(0, 0), image);
    painter.end();
    return result;
}

std::optional<QRectF> aspectFitRect(const QSizeF& size, const QRectF& bounds)
{
    if (size.width() <= 0 || size.height() <= 0 || bounds.width() <= 0 || bounds.height() <= 0)
        return std::nullopt;
    const double scale = std::min(bounds.height() / size.height(), bounds.width() / size.width());
    const QSizeF fitted = size * scale;
    return QRectF(bounds.center().x() - fitted.width() / 2, bounds.center().y() - fitted.height() / 2, fitted.width(),
                  fitted.height());
}

} // namespace vantrel
