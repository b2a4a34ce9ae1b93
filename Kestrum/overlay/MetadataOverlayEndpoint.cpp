#include "Kestrum/overlay/MetadataOverlayEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointContainerNode.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/model/CullableContainerMembership.h"
#include "Kestrum/overlay/MediaMetadataOverlayStore.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"

namespace kestrum {

namespace {

// The base as the pass-through interface `Interface`. Callers ask the
// overlay for these only when it answers to them, that is when the base
// does; anything else is a misuse, refused as unsupported.
template <typename Interface> std::shared_ptr<Interface> passThrough(const std::shared_ptr<MediaEndpoint>& base)
{
    auto adopted = adoptedInterface<Interface>(base);
    if (!adopted)
        throw MediaEndpointReadError::unsupported();
    return adopted;
}

} // namespace

MetadataOverlayEndpoint::MetadataOverlayEndpoint(std::shared_ptr<MediaEndpoint> base,
                                                 PersistentMediaSourceID persistentSourceID,
                                                 std::shared_ptr<MediaMetadataOverlayStore> overlays)
    : base_(std::move(base)), persistentSourceID_(std::move(persistentSourceID)), overlays_(std::move(overlays))
{
}

MetadataOverlayEndpoint::~MetadataOverlayEndpoint() = default;

MediaEndpointID MetadataOverlayEndpoint::id() const
{
    return base_->id();
}

MediaEndpointKind MetadataOverlayEndpoint::kind() const
{
    return base_->kind();
}

MediaEndpointCapabilities MetadataOverlayEndpoint::capabilities() const
{
    return base_->capabilities() | MediaEndpointCapabilities::updateMetadata;
}

std::vector<Cullable> MetadataOverlayEndpoint::loadCullables(std::stop_token stop)
{
    return base_->loadCullables(std::move(stop));
}

std::vector<MediaEndpointContainerNode> MetadataOverlayEndpoint::loadContainerNodes(std::stop_token stop)
{
    return base_->loadContainerNodes(std::move(stop));
}

MediaEndpointReadBatch<CullableContainerMembership>
MetadataOverlayEndpoint::loadContainerMemberships(const std::vector<CullableRef>& refs, std::stop_token stop)
{
    return base_->loadContainerMemberships(refs, std::move(stop));
}

std::optional<ImageRendition> MetadataOverlayEndpoint::loadImages(const ImageReadRequest& request, std::stop_token stop)
{
    return base_->loadImages(request, std::move(stop));
}

MediaEndpointOperationResult MetadataOverlayEndpoint::updateEXIF(const std::vector<EXIFUpdate>& updates,
                                                                 std::stop_token stop)
{
    return base_->updateEXIF(updates, std::move(stop));
}

std::vector<CullableRef> MetadataOverlayEndpoint::refsNeedingAssetSummaries(const std::vector<Cullable>& cullables,
                                                                            std::stop_token stop)
{
    return passThrough<AssetSummaryHydratingMediaEndpoint>(base_)->refsNeedingAssetSummaries(cullables,
                                                                                             std::move(stop));
}

MediaEndpointReadBatch<Cullable> MetadataOverlayEndpoint::loadAssetSummaries(const std::vector<CullableRef>& refs,
                                                                             std::stop_token stop)
{
    return passThrough<AssetSummaryHydratingMediaEndpoint>(base_)->loadAssetSummaries(refs, std::move(stop));
}

ChannelReceiver<ImageRenditionUpdateResult> MetadataOverlayEndpoint::loadImageUpdates(const ImageReadRequest& request)
{
    return passThrough<ProgressiveImageMediaEndpoint>(base_)->loadImageUpdates(request);
}

ChannelReceiver<MediaEndpointChangeSignal> MetadataOverlayEndpoint::changeSignals()
{
    return passThrough<WatchableMediaEndpoint>(base_)->changeSignals();
}

ChannelReceiver<std::vector<CullableRef>> MetadataOverlayEndpoint::stableCullableArrivals()
{
    return passThrough<StableCullableArrivalObservingMediaEndpoint>(base_)->stableCullableArrivals();
}

MediaEndpointConnectionState MetadataOverlayEndpoint::loadConnectionState(std::stop_token stop)
{
    return passThrough<ConnectionReportingMediaEndpoint>(base_)->loadConnectionState(std::move(stop));
}

ChannelReceiver<MediaEndpointConnectionState> MetadataOverlayEndpoint::connectionChanges()
{
    return passThrough<ConnectionReportingMediaEndpoint>(base_)->connectionChanges();
}

bool MetadataOverlayEndpoint::answersInterfaceQuery(const MediaEndpointInterfaceQuery& query) const
{
    // Offered whatever the base is: overlay-only details need no base read.
    if (query.is<LightweightDetailsHydratingMediaEndpoint>() || query.is<PersistentMediaSourceIdentifying>())
        return true;
    return query.isAdoptedBy(*base_);
}

std::optional<PersistentCullableKey> MetadataOverlayEndpoint::persistentKey(const CullableRef& ref) const
{
    return persistentKeyKeepingRawValue(persistentSourceID_, base_->id(), ref);
}

bool MetadataOverlayEndpoint::wrapsPhotoLibrary() const
{
    // Asked of the base each time: its kind, not the lasting identity, says
    // which fields the library owns.
    return base_->kind() == MediaEndpointKind::applePhotos;
}

std::unordered_map<PersistentCullableKey, XMPPayload>
MetadataOverlayEndpoint::loadOverlays(const std::vector<PersistentCullableKey>& keys, const char* phase,
                                      std::stop_token stop) const
{
    try {
        checkCancellation(stop);
        return overlays_->overlays(keys);
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (...) {
        const QString description = errorDescription(std::current_exception());
        qCCritical(lcApplePhotos, "Overlay read failed during %s: requested=%ld error=%s", phase,
                   static_cast<long>(keys.size()), qUtf8Printable(description));
        throw MediaEndpointReadError::unreadable();
    }
}

} // namespace kestrum
