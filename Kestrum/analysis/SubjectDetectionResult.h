#pragma once

#include "Kestrum/analysis/DetectedSubject.h"

#include <optional>
#include <vector>

namespace kestrum {

// The subjects of one image, ranked, and which of them dominates.
struct SubjectDetectionResult {
    std::vector<DetectedSubject> subjects;
    std::optional<int> dominantSubjectIndex;

    friend bool operator==(const SubjectDetectionResult&, const SubjectDetectionResult&) = default;
};

} // namespace kestrum
