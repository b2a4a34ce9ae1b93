// The image functions the decoders share: pixel size, subsample factor,
// downscaling, opaque redraw and the crop of embedded previews to the RAW
// image's aspect ratio.

#include "Kestrum/renditions/ImageSource.h"
#include "Kestrum/renditions/MediaImageDecoder.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrum::MediaImageDecoder {

namespace {

// A new opaque 8-bit image of `size` in `image`'s colour space (sRGB when
// it has none) with `image` drawn over all of it; nothing on failure.
std::optional<QImage> drawnOpaque(const QImage& image, QSize size, bool smooth)
{
    if (image.isNull() || size.isEmpty())
        return std::nullopt;
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        if (!painter.isActive())
            return std::nullopt;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.drawImage(QRect(QPoint(0, 0), size), image);
    }
    const QColorSpace space = image.colorSpace();
    canvas.setColorSpace(space.isValid() ? space : QColorSpace(QColorSpace::SRgb));
    return canvas;
}

// x rounded to the nearest whole number, halves away from zero.
qint64 roundedHalfAway(double x)
{
    return qint64(std::round(x));
}

} // namespace

std::optional<QSize> pixelSize(const ImageSource& source)
{
    return source.pixelSize();
}

std::optional<int> subsampleFactor(QSize size, qint64 maxPixelSize)
{
    if (!size.isValid() || maxPixelSize <= 0)
        return std::nullopt;
    const qint64 longer = std::max(size.width(), size.height());
    for (const int factor : {8, 4, 2}) {
        if (longer / factor >= maxPixelSize)
            return factor;
    }
    return std::nullopt;
}

std::optional<int> subsampleFactor(const ImageSource& source, qint64 maxPixelSize)
{
    const std::optional<QSize> size = pixelSize(source);
    if (!size)
        return std::nullopt;
    return subsampleFactor(*size, maxPixelSize);
}

std::optional<QImage> downscaled(const QImage& image, qint64 bound)
{
    const qint64 longer = std::max(image.width(), image.height());
    if (image.isNull() || longer <= 0 || bound <= 0)
        return std::nullopt;
    if (longer == bound)
        return image;
    const double scale = double(bound) / double(longer);
    const QSize size(int(std::max<qint64>(1, qint64(scale * image.width()))),
                     int(std::max<qint64>(1, qint64(scale * image.height()))));
    return drawnOpaque(image, size, true);
}

std::optional<QImage> opaqueRedraw(const QImage& image)
{
    return drawnOpaque(image, image.size(), false);
}

QImage croppedToRawAspectRatio(const QImage& image, std::optional<QSize> rawSize, std::optional<QSize> previewSize,
                               std::optional<EXIFOrientation> displayOrientation)
{
    if (!rawSize || !previewSize || rawSize->width() <= 0 || rawSize->height() <= 0 || previewSize->width() <= 0 ||
        previewSize->height() <= 0 || image.isNull())
        return image;
    const auto ratio = [](QSize size) {
        return double(std::max(size.width(), size.height())) / double(std::min(size.width(), size.height()));
    };
    const double rawRatio = ratio(*rawSize);
    if (std::abs(rawRatio - ratio(*previewSize)) / rawRatio < 0.01)
        return image;
    double a = rawSize->width();
    double b = rawSize->height();
    if (displayOrientation && swapsWidthAndHeight(*displayOrientation))
        std::swap(a, b);
    const double goal = a / b;
    const qint64 width = image.width();
    const qint64 height = image.height();
    QRect rectangle;
    if (double(width) / double(height) > goal) {
        const qint64 excess = std::max<qint64>(0, roundedHalfAway(double(width) - goal * double(height)));
        const qint64 removed = (excess + 1) & ~qint64(1);
        if (width - removed <= 0)
            return image;
        rectangle = QRect(int((excess + 1) / 2), 0, int(width - removed), int(height));
    } else {
        const qint64 excess = std::max<qint64>(0, roundedHalfAway(double(height) - double(width) / goal));
        const qint64 removed = (excess + 1) & ~qint64(1);
        if (height - removed <= 0)
            return image;
        rectangle = QRect(0, int((excess + 1) / 2), int(width), int(height - removed));
    }
    if (rectangle.width() >= width && rectangle.height() >= height)
        return image;
    QImage cropped = image.copy(rectangle);
    return cropped.isNull() ? image : cropped;
}

} // namespace kestrum::MediaImageDecoder
