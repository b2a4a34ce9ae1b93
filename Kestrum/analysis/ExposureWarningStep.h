#pragma once

#include "Kestrum/analysis/ImageAnalysisStep.h"

namespace kestrum {

// Paints fully clipped pixels of the pass's pixel buffer: pure white red,
// pure black blue, both at alpha 128; transparent pixels are never marked.
class ExposureWarningStep : public ImageAnalysisStep {
public:
    ImageAnalysisRequirements requirements() const override { return ImageAnalysisRequirements::pixelBuffer; }
    QString stepName() const override { return QStringLiteral("ExposureWarningStep"); }
    // The mask, a QImage of the pixel buffer's size; nothing without one.
    std::any execute(const ImageAnalysisContext& context) const override;
};

} // namespace kestrum
