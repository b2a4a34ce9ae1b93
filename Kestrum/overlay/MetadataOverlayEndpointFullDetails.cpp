// Full details reads of the overlay endpoint: the base's details with the
// stored overlays merged, and the seeding of the store from the photo
// library's own metadata.

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/overlay/MediaMetadataOverlayStore.h"
#include "Kestrum/overlay/MetadataOverlayEndpoint.h"

namespace kestrum {

namespace {

// How the photo library's own ratings and labels compare with the overlays
// already stored, counted while seeding.
struct FullMetadataDisagreements {
    long ratingDisagreements = 0;
    long labelDisagreements = 0;
    long existingMissingRating = 0;
    long existingMissingLabel = 0;

    void count(const XMPWorkflow& native, const XMPWorkflow& overlay)
    {
        if (native.rating) {
            if (!overlay.rating)
                ++existingMissingRating;
            else if (*overlay.rating != *native.rating)
                ++ratingDisagreements;
        }
        if (native.label) {
            if (!overlay.label)
                ++existingMissingLabel;
            else if (*overlay.label != *native.label)
                ++labelDisagreements;
        }
    }
};

} // namespace

std::optional<CullableDetails>
MetadataOverlayEndpoint::loadDetails(const CullableRef& ref, ImageAssetPreference assetPreference, std::stop_token stop)
{
    if (ref.endpointID != base_->id())
        throw MediaEndpointReadError::wrongEndpoint();
    const auto batch = loadDetails(std::vector<CullableRef>{ref}, assetPreference, std::move(stop));
    if (const auto failure = batch.failuresByRef().find(ref); failure != batch.failuresByRef().end())
        throw failure->second;
    if (const auto value = batch.valuesByRef().find(ref); value != batch.valuesByRef().end())
        return value->second;
    return std::nullopt;
}

MediaEndpointReadBatch<CullableDetails> MetadataOverlayEndpoint::loadDetails(const std::vector<CullableRef>& refs,
                                                                             ImageAssetPreference assetPreference,
                                                                             std::stop_token stop)
{
    checkCancellation(stop);

    std::unordered_map<CullableRef, PersistentCullableKey> keys;
    std::vector<CullableRef> ownRefs;
    std::vector<PersistentCullableKey> ownKeys;
    for (const auto& ref : refs) {
        if (keys.contains(ref))
            continue;
        if (auto key = persistentKey(ref)) {
            keys.emplace(ref, *key);
            ownRefs.push_back(ref);
            ownKeys.push_back(std::move(*key));
        }
    }

    const auto native = loadNativeDetails(ownRefs, assetPreference, stop);
    const auto overlays = loadOverlays(ownKeys, "full metadata", stop);
    if (wrapsPhotoLibrary())
        cacheFullMetadata(ownRefs, keys, native, overlays);

    // Seeds written just now are merged from the next read on.
    auto values = native.valuesByRef();
    auto failures = native.failuresByRef();
    mergeOverlaysInto(values, failures, ownRefs, keys, overlays);

    const auto ownID = base_->id();
    for (const auto& ref : refs) {
        if (ref.endpointID != ownID) {
            values.erase(ref);
            failures.insert_or_assign(ref, MediaEndpointReadError::wrongEndpoint());
        }
    }
    return MediaEndpointReadBatch<CullableDetails>::assemble(refs, std::move(values), std::move(failures));
}

MediaEndpointReadBatch<CullableDetails>
MetadataOverlayEndpoint::loadNativeDetails(const std::vector<CullableRef>& ownRefs,
                                           ImageAssetPreference assetPreference, std::stop_token stop) const
{
    if (const auto bulk = adoptedInterface<BulkDetailsMediaEndpoint>(base_))
        return bulk->loadDetails(ownRefs, assetPreference, stop);

    MediaEndpointReadBatch<CullableDetails>::ValuesByRef values;
    MediaEndpointReadBatch<CullableDetails>::FailuresByRef failures;
    for (const auto& ref : ownRefs) {
        try {
            if (auto details = base_->loadDetails(ref, assetPreference, stop))
                values.insert_or_assign(ref, std::move(*details));
        } catch (const CancellationError&) {
            throw CancellationError();
        } catch (const MediaEndpointReadError& error) {
            failures.insert_or_assign(ref, error);
        } catch (...) {
            failures.insert_or_assign(ref, MediaEndpointReadError::unreadable());
        }
    }
    return MediaEndpointReadBatch<CullableDetails>::assemble(ownRefs, std::move(values), std::move(failures));
}

void MetadataOverlayEndpoint::cacheFullMetadata(
    const std::vector<CullableRef>& ownRefs, const std::unordered_map<CullableRef, PersistentCullableKey>& keys,
    const MediaEndpointReadBatch<CullableDetails>& native,
    const std::unordered_map<PersistentCullableKey, XMPPayload>& overlays) const
{
    std::unordered_map<PersistentCullableKey, XMPPayload> seeds;
    FullMetadataDisagreements counters;
    for (const auto& ref : ownRefs) {
        const auto value = native.valuesByRef().find(ref);
        if (value == native.valuesByRef().end() || !value->second.metadata)
            continue;
        const XMPPayload& nativePayload = value->second.metadata->payload;
        const auto& key = keys.at(ref);
        if (const auto overlay = overlays.find(key); overlay != overlays.end()) {
            counters.count(nativePayload.workflow, overlay->second.workflow);
            continue;
        }
        XMPPayload seed = storablePayload(nativePayload);
        if (isWorthSeeding(seed))
            seeds.insert_or_assign(key, std::move(seed));
    }

    try {
        overlays_->seedOverlays(seeds);
    } catch (...) {
        qCCritical(lcApplePhotos, "Full metadata cache write failed: candidates=%ld error=%s",
                   static_cast<long>(seeds.size()), qUtf8Printable(errorDescription(std::current_exception())));
        return;
    }
    qCInfo(lcApplePhotos,
           "Full metadata cache: requested=%ld fullDetails=%ld existingOverlays=%ld seeded=%ld "
           "ratingDisagreements=%ld labelDisagreements=%ld existingMissingRating=%ld existingMissingLabel=%ld",
           static_cast<long>(keys.size()), static_cast<long>(native.valuesByRef().size()),
           static_cast<long>(overlays.size()), static_cast<long>(seeds.size()), counters.ratingDisagreements,
           counters.labelDisagreements, counters.existingMissingRating, counters.existingMissingLabel);
}

} // namespace kestrum
