#include "Kestrum/analysis/CachedAnalysisValue.h"

#include <algorithm>
#include <limits>

namespace kestrum {

std::optional<CachedAnalysisValue> CachedAnalysisValue::from(const ImageAnalysisResults& results,
                                                             const ImageAnalysisKind& kind)
{
    switch (kind.kind()) {
    case ImageAnalysisKind::Case::histogram:
        if (results.histogram)
            return CachedAnalysisValue{*results.histogram};
        break;
    case ImageAnalysisKind::Case::exposureWarning:
        if (results.exposureWarningMask)
            return CachedAnalysisValue{ExposureWarning{*results.exposureWarningMask}};
        break;
    case ImageAnalysisKind::Case::focusPeaking:
        if (results.focusPeakingMask)
            return CachedAnalysisValue{FocusPeaking{*results.focusPeakingMask}};
        break;
    case ImageAnalysisKind::Case::subjectDetection:
        if (results.subjectDetection)
            return CachedAnalysisValue{*results.subjectDetection};
        break;
    }
    return std::nullopt;
}

void CachedAnalysisValue::fill(ImageAnalysisResults& results) const
{
    if (const auto* histogram = std::get_if<HistogramData>(&value))
        results.histogram = *histogram;
    else if (const auto* exposure = std::get_if<ExposureWarning>(&value))
        results.exposureWarningMask = exposure->mask;
    else if (const auto* focus = std::get_if<FocusPeaking>(&value))
        results.focusPeakingMask = focus->mask;
    else if (const auto* subjects = std::get_if<SubjectDetectionResult>(&value))
        results.subjectDetection = *subjects;
}

qint64 CachedAnalysisValue::maskCost(qint64 bytesPerRow, qint64 height)
{
    if (height <= 0)
        return 0;
    if (bytesPerRow > std::numeric_limits<qint64>::max() / height)
        return std::numeric_limits<qint64>::max();
    return bytesPerRow * height;
}

qint64 CachedAnalysisValue::cost() const
{
    if (const auto* histogram = std::get_if<HistogramData>(&value))
        return 4 * qint64(histogram->red.size() + histogram->green.size() + histogram->blue.size());
    if (const auto* exposure = std::get_if<ExposureWarning>(&value))
        return maskCost(exposure->mask.bytesPerLine(), exposure->mask.height());
    if (const auto* focus = std::get_if<FocusPeaking>(&value))
        return maskCost(focus->mask.bytesPerLine(), focus->mask.height());
    const auto& subjects = std::get<SubjectDetectionResult>(value);
    return 128 * std::max<qint64>(1, qint64(subjects.subjects.size()));
}

} // namespace kestrum
