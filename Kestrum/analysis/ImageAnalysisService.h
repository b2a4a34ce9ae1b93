#pragma once

#include "Kestrum/model/CullableRef.h"

#include <memory>
#include <vector>

namespace kestrum {

// The process-wide service for per-image analyses (histograms, exposure
// warnings, focus peaking, subject detection). Media sessions hold it and
// drop the analyses of items whose images changed.
//
// Thread safe; every operation may be called from any thread.
class ImageAnalysisService {
public:
    ImageAnalysisService() = default;
    virtual ~ImageAnalysisService() = default;
    ImageAnalysisService(const ImageAnalysisService&) = delete;
    ImageAnalysisService& operator=(const ImageAnalysisService&) = delete;

    // The one service of the process, created on first use.
    static std::shared_ptr<ImageAnalysisService> shared();

    // Forgets the cached analyses of these items and cancels their analyses
    // in progress. An empty list changes nothing; never fails. Nothing is
    // analysed or cached yet, so there is nothing to forget.
    virtual void invalidate(const std::vector<CullableRef>& refs);
};

} // namespace kestrum
