#pragma once

#include "Kestrum/analysis/ImageAnalysisKind.h"
#include "Kestrum/analysis/ImageAnalysisResults.h"

#include <QImage>

namespace kestrum {

// Computes analyses of one decoded image.
class ImageAnalyzing {
public:
    virtual ~ImageAnalyzing() = default;

    // The results of `analyses` on `image`: pixel analyses at most
    // `maxDimension` on the longer side, subject detection at most
    // `subjectDetectionMaxDimension`. Never fails; a kind that cannot be
    // computed stays absent. Blocks the calling thread while it runs.
    virtual ImageAnalysisResults analyze(const QImage& image, const ImageAnalysisKinds& analyses, qint64 maxDimension,
                                         qint64 subjectDetectionMaxDimension) const = 0;
};

} // namespace kestrum
