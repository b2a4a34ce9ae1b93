#include "Kestrum/analysis/FocusPeakingStep.h"

#include "Kestrum/analysis/AnalysisMaskImage.h"

#include <cmath>

namespace kestrum {

std::vector<float> FocusPeakingStep::edgeMagnitudes(const GrayscaleBuffer& gray)
{
    std::vector<float> edges(std::size_t(gray.width * gray.height), 0.0f);
    if (gray.width <= 2 || gray.height <= 2)
        return edges;
    performRowRangesConcurrently(1, gray.height - 1, [&](qint64 start, qint64 end) {
        for (qint64 y = start; y < end; ++y) {
            for (qint64 x = 1; x < gray.width - 1; ++x) {
                const float laplacian = 4.0f * gray.at(x, y) - gray.at(x, y - 1) - gray.at(x, y + 1) -
                                        gray.at(x - 1, y) - gray.at(x + 1, y);
                edges[std::size_t(y * gray.width + x)] = std::fabs(laplacian);
            }
        }
    });
    return edges;
}

float FocusPeakingStep::cutOff(float threshold)
{
    const float scaled = threshold * 60.0f;
    return scaled + 10.0f;
}

std::array<uchar, 3> FocusPeakingStep::colorBytes(FocusPeakingColor color)
{
    switch (color) {
    case FocusPeakingColor::red:
        return {255, 0, 0};
    case FocusPeakingColor::green:
        return {0, 255, 0};
    case FocusPeakingColor::blue:
        return {0, 128, 255};
    case FocusPeakingColor::yellow:
        return {255, 255, 0};
    case FocusPeakingColor::white:
        return {255, 255, 255};
    case FocusPeakingColor::magenta:
        return {255, 0, 255};
    }
    return {255, 0, 0};
}

std::any FocusPeakingStep::execute(const ImageAnalysisContext& context) const
{
    if (!context.grayscale)
        return {};
    const GrayscaleBuffer& gray = *context.grayscale;
    const std::vector<float> edges = edgeMagnitudes(gray);
    const float threshold = cutOff(config.threshold);
    const auto color = colorBytes(config.color);
    QImage mask = makeAnalysisMaskImage(gray.width, gray.height);
    if (mask.isNull())
        return {};
    const AnalysisMaskWriter writer(mask);
    performRowRangesConcurrently(0, gray.height, [&](qint64 start, qint64 end) {
        for (qint64 y = start; y < end; ++y) {
            for (qint64 x = 0; x < gray.width; ++x) {
                if (edges[std::size_t(y * gray.width + x)] > threshold)
                    writer.set(x, y, color[0], color[1], color[2], 180);
            }
        }
    });
    return mask;
}

} // namespace kestrum
