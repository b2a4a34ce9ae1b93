#include "Kestrum/renditions/ImageRenditionTarget.h"

#include <algorithm>

namespace kestrum {

std::optional<qint64> ImageRenditionTarget::clampedMaxDimension() const
{
    if (kind_ == Kind::displayOriginal)
        return unbounded;
    if (maxDimension_ < 1)
        return std::nullopt;
    switch (kind_) {
    case Kind::thumbnail:
        return std::min(maxDimension_, thumbnailDimensionCap);
    case Kind::display:
        return std::min(maxDimension_, displayDimensionCap);
    case Kind::analysis:
        return std::min(maxDimension_, analysisDimensionCap);
    case Kind::displayOriginal:
        break;
    }
    return unbounded;
}

} // namespace kestrum
