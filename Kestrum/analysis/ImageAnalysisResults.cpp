#include "Kestrum/analysis/ImageAnalysisResults.h"

#include "Kestrum/analysis/ExposureWarningStep.h"
#include "Kestrum/analysis/FocusPeakingStep.h"
#include "Kestrum/analysis/HistogramStep.h"
#include "Kestrum/analysis/SubjectDetectionStep.h"

namespace kestrum {

namespace {

template <typename T> std::optional<T> analysisValueAs(const std::any& value)
{
    if (const auto* typed = std::any_cast<T>(&value))
        return *typed;
    return std::nullopt;
}

} // namespace

int ImageAnalysisResults::populatedCount() const
{
    return int(histogram.has_value()) + int(exposureWarningMask.has_value()) + int(focusPeakingMask.has_value()) +
           int(subjectDetection.has_value());
}

ImageAnalysisResults ImageAnalysisResults::merging(const ImageAnalysisResults& other) const
{
    ImageAnalysisResults merged = *this;
    if (other.histogram)
        merged.histogram = other.histogram;
    if (other.exposureWarningMask)
        merged.exposureWarningMask = other.exposureWarningMask;
    if (other.focusPeakingMask)
        merged.focusPeakingMask = other.focusPeakingMask;
    if (other.subjectDetection)
        merged.subjectDetection = other.subjectDetection;
    return merged;
}

void ImageAnalysisResults::store(std::type_index stepType, const std::any& value)
{
    if (stepType == typeid(HistogramStep))
        histogram = analysisValueAs<HistogramData>(value);
    else if (stepType == typeid(ExposureWarningStep))
        exposureWarningMask = analysisValueAs<QImage>(value);
    else if (stepType == typeid(FocusPeakingStep))
        focusPeakingMask = analysisValueAs<QImage>(value);
    else if (stepType == typeid(SubjectDetectionStep))
        subjectDetection = analysisValueAs<SubjectDetectionResult>(value);
}

} // namespace kestrum
