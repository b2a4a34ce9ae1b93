#include "Kestrum/renditions/ImageOrientationRenderer.h"

#include <QTransform>

namespace kestrum::ImageOrientationRenderer {

QImage rendered(const QImage& image, EXIFOrientation decodedAt, EXIFOrientation displayedAt)
{
    const EXIFOrientation change = orientationTransform(decodedAt, displayedAt);
    const int turns = clockwiseQuarterTurns(change);
    const bool mirror = isMirrored(change);
    if (image.isNull() || (turns == 0 && !mirror))
        return image;
    // Mirrored first, then turned clockwise: the order the orientation's
    // transform applies them in. Quarter turns move pixels exactly.
    QImage result = mirror ? image.mirrored(true, false) : image;
    if (turns != 0)
        result = result.transformed(QTransform().rotate(90.0 * turns));
    if (result.isNull())
        return image;
    result.setColorSpace(image.colorSpace());
    return result;
}

} // namespace kestrum::ImageOrientationRenderer
