#pragma once

#include "Kestrum/analysis/ImageAnalysisKind.h"
#include "Kestrum/analysis/ImageAnalysisStep.h"

#include <array>
#include <vector>

namespace kestrum {

// Paints pixels on strong edges: those whose absolute four-neighbour
// Laplacian of the luma exceeds threshold × 60 + 10, in the config's colour
// at alpha 180.
class FocusPeakingStep : public ImageAnalysisStep {
public:
    explicit FocusPeakingStep(FocusPeakingConfig config) : config(config) {}

    ImageAnalysisRequirements requirements() const override
    {
        return ImageAnalysisRequirements{ImageAnalysisRequirements::pixelBuffer, ImageAnalysisRequirements::grayscale};
    }
    QString stepName() const override { return QStringLiteral("FocusPeakingStep"); }
    // The mask, a QImage of the grayscale buffer's size; nothing without one.
    std::any execute(const ImageAnalysisContext& context) const override;

    // |4 g(x, y) − g(x, y − 1) − g(x, y + 1) − g(x − 1, y) − g(x + 1, y)| for
    // every inner pixel; 0 on the border, and everywhere for buffers 2 or
    // fewer pixels wide or high.
    static std::vector<float> edgeMagnitudes(const GrayscaleBuffer& gray);
    // threshold × 60 + 10, the product rounded to single precision first.
    static float cutOff(float threshold);
    // The colour bytes red, green, blue of the marks.
    static std::array<uchar, 3> colorBytes(FocusPeakingColor color);

    FocusPeakingConfig config;
};

} // namespace kestrum
