#pragma once

#include "Kestrum/analysis/ImageAnalysisStep.h"
#include "Kestrum/analysis/SubjectDetector.h"

#include <memory>

namespace kestrum {

// Detects the subjects of the pass's working image (scaled down to the
// pass's dimension) with its detector.
class SubjectDetectionStep : public ImageAnalysisStep {
public:
    explicit SubjectDetectionStep(std::shared_ptr<const SubjectDetector> detector) : detector(std::move(detector)) {}

    ImageAnalysisRequirements requirements() const override { return ImageAnalysisRequirements::scaledImage; }
    QString stepName() const override { return QStringLiteral("SubjectDetectionStep"); }
    // A SubjectDetectionResult; nothing when the detector gives nothing.
    std::any execute(const ImageAnalysisContext& context) const override;

    std::optional<QString> label;
    float minimumAnimalConfidence = 0.35f;
    float minimumAnimalHeadJointConfidence = 0.1f;
    std::shared_ptr<const SubjectDetector> detector;
};

} // namespace kestrum
