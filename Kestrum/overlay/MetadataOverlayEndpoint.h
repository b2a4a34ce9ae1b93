#pragma once

#include "Kestrum/endpoint/AssetSummaryHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/BulkDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/CachedDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/LightweightDetailsHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/LocallyAvailableDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/ProgressiveImageMediaEndpoint.h"
#include "Kestrum/endpoint/StableCullableArrivalObservingMediaEndpoint.h"
#include "Kestrum/endpoint/WatchableMediaEndpoint.h"
#include "Kestrum/model/PersistentMediaSourceIdentifying.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kestrum {

class MediaMetadataOverlayStore;
struct MetadataUpdate;

// Gives a source whose own storage can't take the application's metadata
// (the photo library, a connected camera) the same metadata editing as a
// folder, by keeping the edits as overlays in the overlay store, one payload
// per item under the item's lasting key.
//
// It presents the wrapped endpoint (its base) under the base's own identity,
// adds the metadata-update capability, and passes listing, containers,
// images, EXIF corrections, every operation other than a metadata update
// and the optional interfaces that don't read details to the base
// unchanged. Every details read merges the stored overlays into what the
// base returns; metadata updates and the metadata of created items go into
// the store (for a photo-library item the favourite mark goes to the
// library itself).
//
// The optional interfaces it implements are answered exactly as the base
// answers them, except lightweight details and lasting identity, which it
// always offers. Targeted listing, progress-reporting bulk reads, network
// backing, mutation attribution and native moves are never offered.
//
// An immutable value: its three fields are set at construction, every call
// may run concurrently with any other, and the store serialises its own
// work. Copies of the pointer share one store. Detail reads log under the
// "ApplePhotos" category whatever the base is.
class MetadataOverlayEndpoint final : public BulkDetailsMediaEndpoint,
                                      public LightweightDetailsHydratingMediaEndpoint,
                                      public LocallyAvailableDetailsMediaEndpoint,
                                      public CachedDetailsMediaEndpoint,
                                      public AssetSummaryHydratingMediaEndpoint,
                                      public ProgressiveImageMediaEndpoint,
                                      public WatchableMediaEndpoint,
                                      public StableCullableArrivalObservingMediaEndpoint,
                                      public ConnectionReportingMediaEndpoint,
                                      public PersistentMediaSourceIdentifying {
public:
    // `base` must not be null. The application passes, for the photo
    // library (every album scope) {applePhotos, "system-library"}, and for a
    // camera {camera, the camera's device identifier}.
    MetadataOverlayEndpoint(std::shared_ptr<MediaEndpoint> base, PersistentMediaSourceID persistentSourceID,
                            std::shared_ptr<MediaMetadataOverlayStore> overlays);
    ~MetadataOverlayEndpoint() override;

    // The wrapped endpoint.
    std::shared_ptr<MediaEndpoint> base() const { return base_; }
    // The store the overlays live in.
    std::shared_ptr<MediaMetadataOverlayStore> overlays() const { return overlays_; }

    // --- Identity and forwarding

    MediaEndpointID id() const override;
    MediaEndpointKind kind() const override;
    // The base's, with updateMetadata added.
    MediaEndpointCapabilities capabilities() const override;

    std::vector<Cullable> loadCullables(std::stop_token stop) override;
    std::vector<MediaEndpointContainerNode> loadContainerNodes(std::stop_token stop) override;
    MediaEndpointReadBatch<CullableContainerMembership> loadContainerMemberships(const std::vector<CullableRef>& refs,
                                                                                 std::stop_token stop) override;
    std::optional<ImageRendition> loadImages(const ImageReadRequest& request, std::stop_token stop) override;
    MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates, std::stop_token stop) override;

    // Pass-through interfaces, called only when the base adopts them.
    std::vector<CullableRef> refsNeedingAssetSummaries(const std::vector<Cullable>& cullables,
                                                       std::stop_token stop) override;
    MediaEndpointReadBatch<Cullable> loadAssetSummaries(const std::vector<CullableRef>& refs,
                                                        std::stop_token stop) override;
    ChannelReceiver<ImageRenditionUpdateResult> loadImageUpdates(const ImageReadRequest& request) override;
    ChannelReceiver<MediaEndpointChangeSignal> changeSignals() override;
    ChannelReceiver<std::vector<CullableRef>> stableCullableArrivals() override;
    MediaEndpointConnectionState loadConnectionState(std::stop_token stop) override;
    ChannelReceiver<MediaEndpointConnectionState> connectionChanges() override;

    bool answersInterfaceQuery(const MediaEndpointInterfaceQuery& query) const override;

    // --- Lasting identity

    PersistentMediaSourceID persistentSourceID() const override { return persistentSourceID_; }
    // (persistentSourceID, ref.rawValue) when `ref.endpointID` is the base's
    // id exactly; nothing for a ref of any other endpoint.
    std::optional<PersistentCullableKey> persistentKey(const CullableRef& ref) const override;

    // --- Full details

    // The bulk read of the one ref: throws wrongEndpoint for a foreign ref
    // without asking anyone, or the ref's failure.
    std::optional<CullableDetails> loadDetails(const CullableRef& ref, ImageAssetPreference assetPreference,
                                               std::stop_token stop) override;
    // The base's details with each item's overlay merged. Refs of other
    // endpoints fail with wrongEndpoint; an item the base has no details for
    // but that has an overlay gets details made from the overlay alone. A
    // failing overlay read throws unreadable (CancellationError when
    // cancelled). Over the photo library, items with native metadata worth
    // keeping and no readable overlay are seeded into the store.
    MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>& refs,
                                                        ImageAssetPreference assetPreference,
                                                        std::stop_token stop) override;

    // --- Lighter details reads

    // The base's lightweight details (all absent when it has none to give)
    // with overlays merged; items with an overlay only get overlay details.
    MediaEndpointReadBatch<CullableDetails> loadLightweightDetails(const std::vector<CullableRef>& refs,
                                                                   std::stop_token stop) override;
    // The base's local details with the overlay merged; nothing when the
    // base has none. Seeds a photo-library item without an overlay.
    std::optional<CullableDetails> loadLocallyAvailableDetails(const CullableRef& ref,
                                                               ImageAssetPreference assetPreference,
                                                               std::stop_token stop) override;
    // The base's cached details with overlays merged; only items the base
    // had in its cache are looked up.
    MediaEndpointReadBatch<CullableDetails> loadCachedDetails(const std::vector<CullableRef>& refs,
                                                              ImageAssetPreference assetPreference,
                                                              std::stop_token stop) override;

    // --- Writes (never throw)

    // Metadata updates go into the overlays (and the photo library's
    // favourite to the base); every other operation goes to the base.
    MediaEndpointOperationResult perform(const MediaEndpointOperation& operation, std::stop_token stop) override;
    // One update after the other; each ref ends in succeeded or failed.
    MediaEndpointOperationResult applyMetadataUpdates(const std::vector<MetadataUpdate>& updates, std::stop_token stop);
    // The base creates the items; the metadata patch of each created item's
    // request is then stored as its overlay, a failure becoming a warning.
    CreateCullableResult createCullables(const std::vector<CreateCullableRequest>& requests,
                                         std::stop_token stop) override;

    // --- The pieces every read and write shares

    // The stored overlays of `keys`, read in one store call. A store error is
    // logged with `phase` ("full metadata", "local metadata", …) and thrown
    // as unreadable; cancellation is thrown as CancellationError, unlogged.
    std::unordered_map<PersistentCullableKey, XMPPayload> loadOverlays(const std::vector<PersistentCullableKey>& keys,
                                                                       const char* phase, std::stop_token stop) const;
    // `native` with every field `overlay` holds replaced by the overlay's
    // value; over the photo library the favourite and the creation and
    // modification dates stay native.
    XMPPayload mergedPayload(const XMPPayload& native, const XMPPayload& overlay) const;
    // What may be stored for an item: over the photo library the payload
    // without favourite and creation and modification dates.
    XMPPayload storablePayload(const XMPPayload& payload) const;
    // The part of a patch that goes into the overlay: all of it, except the
    // favourite of a photo-library item.
    XMPPayloadPatch overlayPatch(const XMPPayloadPatch& patch) const;
    // The part that goes to the base: only the favourite of a photo-library
    // item; nothing when there is none to send.
    std::optional<XMPPayloadPatch> nativePatch(const XMPPayloadPatch& patch) const;

private:
    bool wrapsPhotoLibrary() const;
    // Whether `payload`, as it would be stored, holds anything worth keeping.
    bool isWorthSeeding(const XMPPayload& storable) const;
    // The merged details of one item whose overlay exists; `native` may be null.
    CullableDetails mergedDetails(const CullableRef& ref, const PersistentCullableKey& key,
                                  const CullableDetails* native, const XMPPayload& overlay) const;
    // Merges the overlay of each of `ownRefs` that has one (and no failure)
    // into `values`, over the native details there, if any.
    void mergeOverlaysInto(MediaEndpointReadBatch<CullableDetails>::ValuesByRef& values,
                           const MediaEndpointReadBatch<CullableDetails>::FailuresByRef& failures,
                           const std::vector<CullableRef>& ownRefs,
                           const std::unordered_map<CullableRef, PersistentCullableKey>& keys,
                           const std::unordered_map<PersistentCullableKey, XMPPayload>& overlays) const;
    // The base's full details of `ownRefs`, in one bulk call or item by item.
    MediaEndpointReadBatch<CullableDetails> loadNativeDetails(const std::vector<CullableRef>& ownRefs,
                                                              ImageAssetPreference assetPreference,
                                                              std::stop_token stop) const;
    // Seeds the store from the native details of the photo library and logs
    // the statistics line.
    void cacheFullMetadata(const std::vector<CullableRef>& ownRefs,
                           const std::unordered_map<CullableRef, PersistentCullableKey>& keys,
                           const MediaEndpointReadBatch<CullableDetails>& native,
                           const std::unordered_map<PersistentCullableKey, XMPPayload>& overlays) const;
    // Applies `patch` to the item's stored overlay (or the empty payload) in
    // one store operation; throws the store's error.
    void storeOverlayPatch(const PersistentCullableKey& key, const XMPPayloadPatch& patch) const;

    std::shared_ptr<MediaEndpoint> base_;
    PersistentMediaSourceID persistentSourceID_;
    std::shared_ptr<MediaMetadataOverlayStore> overlays_;
};

} // namespace kestrum
