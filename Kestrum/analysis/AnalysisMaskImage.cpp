#include "Kestrum/analysis/AnalysisMaskImage.h"

namespace kestrum {

QImage makeAnalysisMaskImage(qint64 width, qint64 height)
{
    QImage mask(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (!mask.isNull())
        mask.fill(0);
    return mask;
}

} // namespace kestrum
