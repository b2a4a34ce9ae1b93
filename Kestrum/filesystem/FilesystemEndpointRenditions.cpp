// Image renditions of items: choosing the file and decoding it.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"

namespace kestrum {

std::optional<ImageRendition> FilesystemEndpoint::loadImages(const ImageReadRequest& request, std::stop_token stop)
{
    return images(request, stop);
}

std::optional<ImageRendition> FilesystemEndpoint::images(const ImageReadRequest&, const std::stop_token&) const
{
    throw MediaEndpointReadError::unsupported();
}

QStringList FilesystemEndpoint::renditionCandidateURLs(const QStringList&, ImageAssetPreference)
{
    return {};
}

} // namespace kestrum
