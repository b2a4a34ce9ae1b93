#include "Kestrum/analysis/DetectedSubject.h"

#include <cmath>

namespace kestrum {

QRect DetectedSubject::imageRect(double width, double height, double margin) const
{
    const QRectF box = boundingBoxNormalized;
    const double pixelWidth = box.width() * width;
    const double pixelHeight = box.height() * height;
    const QRectF grown(box.x() * width - margin * pixelWidth, box.y() * height - margin * pixelHeight,
                       pixelWidth + 2 * margin * pixelWidth, pixelHeight + 2 * margin * pixelHeight);
    const double left = std::max(grown.left(), 0.0);
    const double top = std::max(grown.top(), 0.0);
    const double right = std::min(grown.right(), width);
    const double bottom = std::min(grown.bottom(), height);
    const auto whole = [&] {
        return QRect(0, 0, static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    };
    if (!(right > left) || !(bottom > top))
        return whole();
    const int x0 = static_cast<int>(std::floor(left));
    const int y0 = static_cast<int>(std::floor(top));
    const int x1 = static_cast<int>(std::ceil(right));
    const int y1 = static_cast<int>(std::ceil(bottom));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace kestrum
