#include "Kestrum/analysis/ImageAnalysisService.h"

namespace kestrum {

std::shared_ptr<ImageAnalysisService> ImageAnalysisService::shared()
{
    static const auto service = std::make_shared<ImageAnalysisService>();
    return service;
}

void ImageAnalysisService::invalidate(const std::vector<CullableRef>&)
{
}

} // namespace kestrum
