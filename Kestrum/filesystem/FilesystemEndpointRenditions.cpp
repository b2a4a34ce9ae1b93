// Image renditions of items, read by FilesystemRenditionReader.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/filesystem/FilesystemRenditionReader.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"

namespace kestrum {

std::optional<ImageRendition> FilesystemEndpoint::loadImages(const ImageReadRequest& request, std::stop_token stop)
{
    checkCancellation(stop);
    if (request.cullable.endpointID != id_)
        throw MediaEndpointReadError::wrongEndpoint();
    const RootAccessScope access(accessibleRootURLs());
    const FilesystemRenditionReader reader(
        assetURLIndex_,
        [this](const QString& cullableRawValue) {
            try {
                return assetURLs(cullableRawValue, MediaAssetSelection::all());
            } catch (const CancellationError&) {
                throw;
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                qCCritical(lcMediaEndpoint, "Failed to resolve image assets for %s: %s",
                           qUtf8Printable(cullableRawValue), qUtf8Printable(errorDescription(error)));
                throw readError(error);
            }
        },
        isNetworkBacked(), services_.thumbnailDecodeQueue, services_.decodeQueue);
    return reader.read(request, stop);
}

} // namespace kestrum
