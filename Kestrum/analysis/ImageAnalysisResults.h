#pragma once

#include "Kestrum/analysis/HistogramData.h"
#include "Kestrum/analysis/SubjectDetectionResult.h"

#include <QImage>

#include <any>
#include <optional>
#include <typeindex>

namespace kestrum {

// What is known about one image; every field may be absent. Masks are
// shared, never changed images.
struct ImageAnalysisResults {
    std::optional<HistogramData> histogram;
    std::optional<QImage> exposureWarningMask;
    std::optional<QImage> focusPeakingMask;
    std::optional<SubjectDetectionResult> subjectDetection;

    bool isEmpty() const { return populatedCount() == 0; }
    // How many of the four fields hold a value.
    int populatedCount() const;

    // Field by field, the value of `other` where it has one, else this one's.
    ImageAnalysisResults merging(const ImageAnalysisResults& other) const;

    // Files one step's result under the field of the step type that made it
    // (HistogramStep, ExposureWarningStep, FocusPeakingStep,
    // SubjectDetectionStep); a value of the wrong type leaves the field
    // absent, and any other step type is ignored.
    void store(std::type_index stepType, const std::any& value);

    friend bool operator==(const ImageAnalysisResults&, const ImageAnalysisResults&) = default;
};

} // namespace kestrum
