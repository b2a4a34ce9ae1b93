#include "Kestrum/analysis/HistogramStep.h"

#include "Kestrum/analysis/HistogramData.h"

#include <array>
#include <cstdint>

namespace kestrum {

std::any HistogramStep::execute(const ImageAnalysisContext& context) const
{
    if (!context.pixelBuffer)
        return {};
    const PixelBuffer& pixels = *context.pixelBuffer;
    std::array<std::uint64_t, 256> red{}, green{}, blue{};
    for (qint64 y = 0; y < pixels.height; ++y) {
        for (qint64 x = 0; x < pixels.width; ++x) {
            const uchar* pixel = pixels.pixel(x, y);
            ++red[pixel[1]];
            ++green[pixel[2]];
            ++blue[pixel[3]];
        }
    }
    const auto total = float(pixels.width * pixels.height);
    HistogramData histogram{std::vector<float>(256), std::vector<float>(256), std::vector<float>(256)};
    for (std::size_t i = 0; i < 256; ++i) {
        histogram.red[i] = float(red[i]) / total;
        histogram.green[i] = float(green[i]) / total;
        histogram.blue[i] = float(blue[i]) / total;
    }
    return histogram;
}

} // namespace kestrum
