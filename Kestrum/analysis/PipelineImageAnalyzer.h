#pragma once

#include "Kestrum/analysis/ImageAnalysisStep.h"
#include "Kestrum/analysis/ImageAnalyzing.h"
#include "Kestrum/analysis/SubjectDetector.h"

#include <memory>
#include <vector>

namespace kestrum {

// The analyzer the service uses. It runs the requested kinds in at most two
// passes: the pixel analyses (exposure warning, focus peaking, histogram,
// in stable-key order) at `maxDimension`, then, when asked, subject
// detection with its own pass at `subjectDetectionMaxDimension`.
class PipelineImageAnalyzer : public ImageAnalyzing {
public:
    // Without a detector, subject detection finds nothing.
    explicit PipelineImageAnalyzer(
        std::shared_ptr<const SubjectDetector> subjectDetector = std::make_shared<FindsNothingSubjectDetector>());

    ImageAnalysisResults analyze(const QImage& image, const ImageAnalysisKinds& analyses, qint64 maxDimension,
                                 qint64 subjectDetectionMaxDimension) const override;

    // One pass: prepares once what the steps ask for (a scaled working
    // image, a pixel buffer, a grayscale buffer), runs the steps at the same
    // time on that shared context and files each result under its step's
    // type, in the order the steps finish. Empty results for no steps.
    static ImageAnalysisResults runPass(const QImage& image,
                                        const std::vector<std::shared_ptr<const ImageAnalysisStep>>& steps,
                                        qint64 maxDimension);

private:
    std::shared_ptr<const SubjectDetector> subjectDetector_;
};

} // namespace kestrum
