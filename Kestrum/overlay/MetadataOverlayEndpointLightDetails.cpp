// The lighter details reads of the overlay endpoint (lightweight, locally
// available and cached), each merging the stored overlays into the base's
// answer.

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/overlay/MediaMetadataOverlayStore.h"
#include "Kestrum/overlay/MetadataOverlayEndpoint.h"

#include <algorithm>

namespace kestrum {

namespace {

// The distinct refs of a request that belong to the endpoint, in request
// order, with their keys.
struct OverlayOwnRefs {
    std::vector<CullableRef> refs;
    std::unordered_map<CullableRef, PersistentCullableKey> keys;

    template <typename KeyOf> static OverlayOwnRefs of(const std::vector<CullableRef>& requested, KeyOf keyOf)
    {
        OverlayOwnRefs own;
        for (const auto& ref : requested) {
            if (own.keys.contains(ref))
                continue;
            if (auto key = keyOf(ref)) {
                own.keys.emplace(ref, std::move(*key));
                own.refs.push_back(ref);
            }
        }
        return own;
    }

    std::vector<PersistentCullableKey> allKeys() const
    {
        std::vector<PersistentCullableKey> all;
        all.reserve(refs.size());
        for (const auto& ref : refs)
            all.push_back(keys.at(ref));
        return all;
    }
};

// Every requested ref of another endpoint fails with wrongEndpoint.
void failForeignOverlayRefs(const std::vector<CullableRef>& requested, const MediaEndpointID& ownID,
                            MediaEndpointReadBatch<CullableDetails>::ValuesByRef& values,
                            MediaEndpointReadBatch<CullableDetails>::FailuresByRef& failures)
{
    for (const auto& ref : requested) {
        if (ref.endpointID != ownID) {
            values.erase(ref);
            failures.insert_or_assign(ref, MediaEndpointReadError::wrongEndpoint());
        }
    }
}

bool holdsWorkflowCulling(const XMPPayload& overlay)
{
    return overlay.workflow.rating.has_value() || overlay.workflow.label.has_value();
}

} // namespace

MediaEndpointReadBatch<CullableDetails>
MetadataOverlayEndpoint::loadLightweightDetails(const std::vector<CullableRef>& refs, std::stop_token stop)
{
    checkCancellation(stop);
    const auto own = OverlayOwnRefs::of(refs, [this](const CullableRef& ref) { return persistentKey(ref); });

    MediaEndpointReadBatch<CullableDetails> native;
    if (const auto lightweight = adoptedInterface<LightweightDetailsHydratingMediaEndpoint>(base_))
        native = lightweight->loadLightweightDetails(own.refs, stop);

    const auto overlays = loadOverlays(own.allKeys(), "lightweight metadata", stop);

    auto values = native.valuesByRef();
    auto failures = native.failuresByRef();
    mergeOverlaysInto(values, failures, own.refs, own.keys, overlays);

    if (wrapsPhotoLibrary()) {
        const auto workflowOverlays = std::count_if(
            overlays.begin(), overlays.end(), [](const auto& entry) { return holdsWorkflowCulling(entry.second); });
        qCInfo(lcApplePhotos,
               "Lightweight metadata merge: requested=%ld native=%ld overlays=%ld workflowOverlays=%ld merged=%ld",
               static_cast<long>(own.refs.size()), static_cast<long>(native.valuesByRef().size()),
               static_cast<long>(overlays.size()), static_cast<long>(workflowOverlays),
               static_cast<long>(values.size()));
    }

    failForeignOverlayRefs(refs, base_->id(), values, failures);
    return MediaEndpointReadBatch<CullableDetails>::assemble(refs, std::move(values), std::move(failures));
}

std::optional<CullableDetails>
MetadataOverlayEndpoint::loadLocallyAvailableDetails(const CullableRef& ref, ImageAssetPreference assetPreference,
                                                     std::stop_token stop)
{
    checkCancellation(stop);
    const auto key = persistentKey(ref);
    if (!key)
        throw MediaEndpointReadError::wrongEndpoint();

    std::optional<CullableDetails> native;
    if (const auto local = adoptedInterface<LocallyAvailableDetailsMediaEndpoint>(base_))
        native = local->loadLocallyAvailableDetails(ref, assetPreference, stop);
    if (!native)
        return std::nullopt;

    const auto overlays = loadOverlays({*key}, "local metadata", stop);
    if (const auto overlay = overlays.find(*key); overlay != overlays.end())
        return mergedDetails(ref, *key, &*native, overlay->second);

    if (wrapsPhotoLibrary() && native->metadata) {
        XMPPayload seed = storablePayload(native->metadata->payload);
        if (isWorthSeeding(seed)) {
            try {
                overlays_->seedOverlays({{*key, std::move(seed)}});
            } catch (...) {
                qCCritical(lcApplePhotos, "Local metadata cache write failed: error=%s",
                           qUtf8Printable(errorDescription(std::current_exception())));
            }
        }
    }
    return native;
}

MediaEndpointReadBatch<CullableDetails> MetadataOverlayEndpoint::loadCachedDetails(const std::vector<CullableRef>& refs,
                                                                                   ImageAssetPreference assetPreference,
                                                                                   std::stop_token stop)
{
    checkCancellation(stop);
    const auto own = OverlayOwnRefs::of(refs, [this](const CullableRef& ref) { return persistentKey(ref); });

    MediaEndpointReadBatch<CullableDetails> native;
    if (const auto cached = adoptedInterface<CachedDetailsMediaEndpoint>(base_))
        native = cached->loadCachedDetails(own.refs, assetPreference, stop);

    // Only what the base had in its cache is looked up.
    std::vector<PersistentCullableKey> cachedKeys;
    for (const auto& ref : own.refs) {
        if (native.valuesByRef().contains(ref))
            cachedKeys.push_back(own.keys.at(ref));
    }
    const auto overlays = loadOverlays(cachedKeys, "cached metadata", stop);

    auto values = native.valuesByRef();
    auto failures = native.failuresByRef();
    for (auto& [ref, details] : values) {
        const auto key = own.keys.find(ref);
        if (key == own.keys.end())
            continue;
        if (const auto overlay = overlays.find(key->second); overlay != overlays.end())
            details = mergedDetails(ref, key->second, &details, overlay->second);
    }

    failForeignOverlayRefs(refs, base_->id(), values, failures);
    return MediaEndpointReadBatch<CullableDetails>::assemble(refs, std::move(values), std::move(failures));
}

} // namespace kestrum
