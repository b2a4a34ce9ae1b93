#include "Kestrum/analysis/SubjectDetectionStep.h"

namespace kestrum {

std::any SubjectDetectionStep::execute(const ImageAnalysisContext& context) const
{
    if (!detector)
        return {};
    if (auto result = detector->detectSubjects(context.originalImage))
        return std::move(*result);
    return {};
}

} // namespace kestrum
