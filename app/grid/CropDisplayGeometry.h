#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace vantrel {

// A crop as shown on an image: a rectangle in fractions of the displayed
// image (origin top left) and the angle, in degrees, by which the crop
// frame is turned clockwise on screen about its centre.
struct CropDisplayGeometry {
    QRectF rect;
    double angle = 0;

    // Nothing unless the rectangle exists with finite values, 0 < width ≤ 1,
    // 0 < height ≤ 1, and the angle is finite.
    static std::optional<CropDisplayGeometry> make(const std::optional<QRectF>& rect, double angle);

    // The part of `image` inside the crop, turned upright: the crop's size
    // in pixels (each side rounded, at least 1), drawn with smooth scaling.
    // Nothing when the image is empty or the result can't be made.
    std::optional<QImage> croppedImage(const QImage& image) const;

    friend bool operator==(const CropDisplayGeometry&, const CropDisplayGeometry&) = default;
};

// `size` scaled to fit `bounds` and centred in it; nothing when either has
// a side not above 0.
std::optional<QRectF> aspectFitRect(const QSizeF& size, const QRectF& bounds);

} // namespace vantrel
