#include "Kestrum/session/MediaSession.h"

#include "Kestrum/analysis/ImageAnalysisService.h"
#include "Kestrum/analysis/ImageAnalysisSourceFingerprint.h"

namespace kestrum {

std::optional<ImageAnalysisResults> MediaSession::cachedAnalysisResults(const ImageAnalysisRequest& request)
{
    std::optional<ImageAnalysisSourceFingerprint> fingerprint;
    {
        std::lock_guard lock(mutex_);
        if (const auto index = loadedIndex(request.cullable))
            fingerprint = ImageAnalysisSourceFingerprint::make(loadedCullables_[*index].cullable);
    }
    if (!fingerprint)
        return std::nullopt;
    return imageAnalysisService_->cachedResults(request, *fingerprint);
}

ChannelReceiver<ImageAnalysisUpdateResult> MediaSession::analysisUpdates(const ImageAnalysisRequest& request,
                                                                         std::optional<QImage> sourceImage)
{
    std::optional<ImageAnalysisSourceFingerprint> fingerprint;
    {
        std::lock_guard lock(mutex_);
        if (const auto index = loadedIndex(request.cullable))
            fingerprint = ImageAnalysisSourceFingerprint::make(loadedCullables_[*index].cullable);
    }
    if (!fingerprint) {
        auto [continuation, stream] = makeChannel<ImageAnalysisUpdateResult>(ChannelBuffering::unbounded());
        continuation.yield(std::make_exception_ptr(MediaEndpointReadError::notFound()));
        continuation.finish();
        return std::move(stream);
    }
    return imageAnalysisService_->analysisUpdates(request, *fingerprint, std::move(sourceImage), endpoint_,
                                                  imageService_);
}

} // namespace kestrum
