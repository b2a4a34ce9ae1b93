#pragma once

// Redraws an image decoded at one orientation for display at another: the
// decoders turn embedded previews with it, and the interface shows decoded
// images at an item's current orientation.

#include "Kestrum/metadata/EXIFOrientation.h"

#include <QImage>

namespace kestrum::ImageOrientationRenderer {

// `image`, which stands as `decodedAt` describes, redrawn as `displayedAt`
// describes: turned clockwise by the quarter turns between them, mirrored
// left to right first when exactly one of them is mirrored. The image
// itself when nothing changes or the redraw fails; never throws.
QImage rendered(const QImage& image, EXIFOrientation decodedAt, EXIFOrientation displayedAt);

} // namespace kestrum::ImageOrientationRenderer
