#include "Kestrum/analysis/ExposureWarningStep.h"

#include "Kestrum/analysis/AnalysisMaskImage.h"

namespace kestrum {

std::any ExposureWarningStep::execute(const ImageAnalysisContext& context) const
{
    if (!context.pixelBuffer)
        return {};
    const PixelBuffer& pixels = *context.pixelBuffer;
    QImage mask = makeAnalysisMaskImage(pixels.width, pixels.height);
    if (mask.isNull())
        return {};
    const AnalysisMaskWriter writer(mask);
    performRowRangesConcurrently(0, pixels.height, [&](qint64 start, qint64 end) {
        for (qint64 y = start; y < end; ++y) {
            for (qint64 x = 0; x < pixels.width; ++x) {
                const uchar* pixel = pixels.pixel(x, y);
                if (pixel[0] == 0)
                    continue;
                if (pixel[1] == 255 && pixel[2] == 255 && pixel[3] == 255)
                    writer.set(x, y, 255, 0, 0, 128);
                else if (pixel[1] == 0 && pixel[2] == 0 && pixel[3] == 0)
                    writer.set(x, y, 0, 0, 255, 128);
            }
        }
    });
    return mask;
}

} // namespace kestrum
