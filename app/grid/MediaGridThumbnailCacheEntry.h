#pragma once

#include <QImage>
#include <QtGlobal>

namespace vantrel {

// One decoded thumbnail of the shared cache: the image in the orientation
// it was decoded in, the larger of its sides when it was stored, and what
// it costs the cache in bytes. Never changed once made.
struct MediaGridThumbnailCacheEntry {
    MediaGridThumbnailCacheEntry(QImage image, qint64 maxDimension);

    // Bytes per row times height; the largest qint64 when the height is
    // below 1 or the product overflows.
    static qint64 byteCostOf(qint64 bytesPerLine, qint64 height);

    QImage image;
    qint64 maxDimension = 0;
    qint64 byteCost = 0;
};

} // namespace vantrel
