// The payload rules every read and write of the overlay endpoint shares:
// merging an overlay over native metadata, what may be stored, and how one
// patch splits between the overlay and the photo library.

#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/overlay/MetadataOverlayEndpoint.h"

namespace kestrum {

namespace {

// The fields the photo library owns: they come from the library on every
// read and never enter an overlay.
void copyLibraryOwnedFields(const XMPPayload& from, XMPPayload& to)
{
    to.vantrel.isFavorite = from.vantrel.isFavorite;
    to.workflow.createDate = from.workflow.createDate;
    to.workflow.modifyDate = from.workflow.modifyDate;
}

// `payload` with `patch` applied field by field in memory: set fields take
// the patch's value whole, deleted ones become absent, everything else
// (the software agent included) stays as it is.
XMPPayload patchedFieldByField(XMPPayload payload, const XMPPayloadPatch& patch)
{
    patch.iptcCore.applyTo(payload.iptcCore);
    patch.iptcExtension.applyTo(payload.iptcExtension);
    patch.workflow.applyTo(payload.workflow);
    patch.vantrel.applyTo(payload.vantrel);
    patch.crop.applyTo(payload.crop);
    return payload;
}

} // namespace

XMPPayload MetadataOverlayEndpoint::mergedPayload(const XMPPayload& native, const XMPPayload& overlay) const
{
    // From the empty payload the difference sets exactly what the overlay
    // holds and deletes nothing, so the native values the overlay lacks
    // (and the software agent, which no patch carries) stay. Applied in
    // memory: a trip through an XMP document would drop the native software
    // agent and cost a document per item of every read.
    const XMPPayloadPatch fromOverlay = XMPPayloadPatch::difference(XMPPayload{}, overlay, false);
    XMPPayload merged = patchedFieldByField(native, fromOverlay);
    if (wrapsPhotoLibrary())
        copyLibraryOwnedFields(native, merged);
    return merged;
}

XMPPayload MetadataOverlayEndpoint::storablePayload(const XMPPayload& payload) const
{
    XMPPayload storable = payload;
    if (wrapsPhotoLibrary())
        copyLibraryOwnedFields(XMPPayload{}, storable);
    return storable;
}

bool MetadataOverlayEndpoint::isWorthSeeding(const XMPPayload& storable) const
{
    // Seen through a patch from the empty payload to a normalized copy:
    // blank IPTC texts and the software agent alone are not worth a row.
    return !XMPPayloadPatch::difference(XMPPayload{}, storable, true).isEmpty();
}

XMPPayloadPatch MetadataOverlayEndpoint::overlayPatch(const XMPPayloadPatch& patch) const
{
    XMPPayloadPatch overlay = patch;
    if (wrapsPhotoLibrary())
        overlay.vantrel.isFavorite = XMPPatchValue<bool>::unchanged();
    return overlay;
}

std::optional<XMPPayloadPatch> MetadataOverlayEndpoint::nativePatch(const XMPPayloadPatch& patch) const
{
    if (!wrapsPhotoLibrary() || patch.vantrel.isFavorite.isUnchanged())
        return std::nullopt;
    XMPPayloadPatch native;
    native.vantrel.isFavorite = patch.vantrel.isFavorite;
    return native;
}

CullableDetails MetadataOverlayEndpoint::mergedDetails(const CullableRef& ref, const PersistentCullableKey& key,
                                                       const CullableDetails* native, const XMPPayload& overlay) const
{
    const CullableMetadata* nativeMetadata = native && native->metadata ? &*native->metadata : nullptr;
    CullableMetadata metadata{ref, mergedPayload(nativeMetadata ? nativeMetadata->payload : XMPPayload{}, overlay),
                              nativeMetadata ? nativeMetadata->layers : std::vector<XMPMetadataLayer>{}};
    metadata.layers.push_back(XMPMetadataLayer{XMPMetadataSource::persistentOverlay(key)});
    if (!native)
        return CullableDetails{ref, std::move(metadata), std::nullopt, std::nullopt, std::nullopt};
    return CullableDetails{ref, std::move(metadata), native->exif, native->rawEXIF, native->video};
}

void MetadataOverlayEndpoint::mergeOverlaysInto(
    MediaEndpointReadBatch<CullableDetails>::ValuesByRef& values,
    const MediaEndpointReadBatch<CullableDetails>::FailuresByRef& failures, const std::vector<CullableRef>& ownRefs,
    const std::unordered_map<CullableRef, PersistentCullableKey>& keys,
    const std::unordered_map<PersistentCullableKey, XMPPayload>& overlays) const
{
    for (const auto& ref : ownRefs) {
        if (failures.contains(ref))
            continue;
        const auto& key = keys.at(ref);
        const auto overlay = overlays.find(key);
        if (overlay == overlays.end())
            continue;
        const auto nativeValue = values.find(ref);
        const CullableDetails* nativeDetails = nativeValue != values.end() ? &nativeValue->second : nullptr;
        values.insert_or_assign(ref, mergedDetails(ref, key, nativeDetails, overlay->second));
    }
}

} // namespace kestrum
