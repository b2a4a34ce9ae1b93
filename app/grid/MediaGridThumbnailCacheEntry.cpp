#include "app/grid/MediaGridThumbnailCacheEntry.h"

#include <limits>

namespace vantrel {

MediaGridThumbnailCacheEntry::MediaGridThumbnailCacheEntry(QImage image_, qint64 maxDimension_)
    : image(std::move(image_)), maxDimension(maxDimension_), byteCost(byteCostOf(image.bytesPerLine(), image.height()))
{
}

qint64 MediaGridThumbnailCacheEntry::byteCostOf(qint64 bytesPerLine, qint64 height)
{
    qint64 cost = 0;
    if (height < 1 || __builtin_mul_overflow(bytesPerLine, height, &cost))
        return std::numeric_limits<qint64>::max();
    return cost;
}

} // namespace vantrel
