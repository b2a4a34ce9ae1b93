// The choice of read gate for a request and an endpoint.

#include "Kestrum/renditionservice/ImageRenditionService.h"

#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/NetworkBackedMediaEndpoint.h"

namespace kestrum {

namespace {

enum class ImageReadGate { camera, network, localThumbnail, none };

// First match wins: cameras by identifier for every target, then
// network-backed sources, then thumbnails of every source but the photo
// library. The endpoint's kind and network flag must not change between a
// read's acquire and its release.
ImageReadGate imageReadGate(const ImageReadRequest& request, const MediaEndpoint& endpoint)
{
    if (endpoint.kind() == MediaEndpointKind::camera)
        return ImageReadGate::camera;
    if (endpointAdopts<NetworkBackedMediaEndpoint>(endpoint) &&
        dynamic_cast<const NetworkBackedMediaEndpoint&>(endpoint).isNetworkBacked())
        return ImageReadGate::network;
    if (request.target.kind() == ImageRenditionTarget::Kind::thumbnail &&
        endpoint.kind() != MediaEndpointKind::applePhotos)
        return ImageReadGate::localThumbnail;
    return ImageReadGate::none;
}

NetworkImageReadKind networkImageReadKind(const ImageReadRequest& request)
{
    return request.target.kind() == ImageRenditionTarget::Kind::thumbnail ? NetworkImageReadKind::thumbnail
                                                                          : NetworkImageReadKind::nonThumbnail;
}

} // namespace

bool ImageRenditionService::acquireRead(const ImageReadRequest& request, MediaEndpoint& endpoint,
                                        ImageRenditionRequestPriority priority, const std::stop_token& stop)
{
    switch (imageReadGate(request, endpoint)) {
    case ImageReadGate::camera:
        return gates_.acquireCameraRead(endpoint.id(), priority, stop);
    case ImageReadGate::network:
        return gates_.acquireNetworkRead(networkImageReadKind(request), priority, stop);
    case ImageReadGate::localThumbnail:
        return gates_.acquireLocalThumbnailRead(priority, stop);
    case ImageReadGate::none:
        break;
    }
    return !stop.stop_requested();
}

void ImageRenditionService::releaseRead(const ImageReadRequest& request, MediaEndpoint& endpoint)
{
    switch (imageReadGate(request, endpoint)) {
    case ImageReadGate::camera:
        gates_.releaseCameraRead(endpoint.id());
        return;
    case ImageReadGate::network:
        gates_.releaseNetworkRead(networkImageReadKind(request));
        return;
    case ImageReadGate::localThumbnail:
        gates_.releaseLocalThumbnailRead();
        return;
    case ImageReadGate::none:
        return;
    }
}

} // namespace kestrum
