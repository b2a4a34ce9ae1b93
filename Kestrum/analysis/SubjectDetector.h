#pragma once

#include "Kestrum/analysis/SubjectDetectionResult.h"

#include <QImage>

#include <optional>

namespace kestrum {

// Finds faces, dogs, cats and foreground subjects in an image and ranks
// them. Implementations may run on any thread, several calls at once.
class SubjectDetector {
public:
    virtual ~SubjectDetector() = default;

    // The subjects of `image`; nothing when detection could not run.
    virtual std::optional<SubjectDetectionResult> detectSubjects(const QImage& image) const = 0;
};

// The detector of a platform without a subject detector: it looks at
// nothing and reports that it found no subject (never a failure).
class FindsNothingSubjectDetector : public SubjectDetector {
public:
    std::optional<SubjectDetectionResult> detectSubjects(const QImage&) const override
    {
        return SubjectDetectionResult{};
    }
};

} // namespace kestrum
