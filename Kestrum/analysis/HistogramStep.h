#pragma once

#include "Kestrum/analysis/ImageAnalysisStep.h"

namespace kestrum {

// Counts the red, green and blue values of the pass's pixel buffer into a
// HistogramData of 256 bins per channel, each bin the fraction of pixels.
class HistogramStep : public ImageAnalysisStep {
public:
    ImageAnalysisRequirements requirements() const override { return ImageAnalysisRequirements::pixelBuffer; }
    QString stepName() const override { return QStringLiteral("HistogramStep"); }
    // A HistogramData; nothing without a pixel buffer.
    std::any execute(const ImageAnalysisContext& context) const override;
};

} // namespace kestrum
