#pragma once

#include "Kestrum/analysis/ImageAnalysisKind.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/renditions/ImageRenditionPreferences.h"

#include <QtGlobal>

namespace kestrum {

// One request to analyse an item's image. The pixel analyses (histogram,
// exposure warning, focus peaking) work on a copy at most `maxDimension`
// pixels on its longer side, subject detection on one at most
// `subjectDetectionMaxDimension`; `preferences` choose the rendition that
// is decoded for it.
struct ImageAnalysisRequest {
    static constexpr qint64 defaultMaxDimension = 1536;
    static constexpr qint64 defaultSubjectDetectionMaxDimension = 3072;

    CullableRef cullable;
    ImageAnalysisKinds analyses;
    qint64 maxDimension = defaultMaxDimension;
    qint64 subjectDetectionMaxDimension = defaultSubjectDetectionMaxDimension;
    ImageRenditionPreferences preferences;

    friend bool operator==(const ImageAnalysisRequest&, const ImageAnalysisRequest&) = default;
};

} // namespace kestrum
