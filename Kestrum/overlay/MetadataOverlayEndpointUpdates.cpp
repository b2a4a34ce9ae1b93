// Writes through the overlay endpoint: metadata updates split between the
// overlay store and the photo library's favourite, and the metadata of
// created items stored as overlays.

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/core/Logging.h"
#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/overlay/MediaMetadataOverlayStore.h"
#include "Kestrum/overlay/MetadataOverlayEndpoint.h"
#include "Kestrum/xmp/XMPPayloadSerializer.h"

#include <algorithm>

namespace kestrum {

namespace {

// The reason the base gave for not updating `ref`'s own metadata.
MediaEndpointOperationFailureReason nativeFailureReason(const MediaEndpointOperationResult& result,
                                                        const CullableRef& ref)
{
    const auto failure = std::find_if(result.failed.begin(), result.failed.end(),
                                      [&](const MediaEndpointOperationFailure& entry) { return entry.ref == ref; });
    if (failure != result.failed.end())
        return failure->reason;
    return MediaEndpointOperationFailureReason::unknown(QStringLiteral("Endpoint did not update native metadata"));
}

} // namespace

void MetadataOverlayEndpoint::storeOverlayPatch(const PersistentCullableKey& key, const XMPPayloadPatch& patch) const
{
    // Read, patch and write in one store operation, so that a second quick
    // edit of the same item sees this one.
    const auto outcome = overlays_->updateOverlay(key, [&patch](const std::optional<XMPPayload>& stored) {
        return std::optional<XMPPayload>(applying(stored.value_or(XMPPayload{}), patch));
    });
    if (outcome.replacedUnreadableOverlay) {
        // The row held something other than a payload; leaving it would make
        // the item uneditable for good.
        qCWarning(lcApplePhotos, "Replaced a stored overlay that was not a metadata payload: source=%s item=%s",
                  qUtf8Printable(toString(key.sourceID.kind)), qUtf8Printable(log::privateValue(key.cullableRawID)));
    }
}

MediaEndpointOperationResult MetadataOverlayEndpoint::perform(const MediaEndpointOperation& operation,
                                                              std::stop_token stop)
{
    if (const auto* update = std::get_if<MediaEndpointOperation::UpdateMetadata>(&operation.value))
        return applyMetadataUpdates(update->updates, std::move(stop));
    return base_->perform(operation, std::move(stop));
}

MediaEndpointOperationResult MetadataOverlayEndpoint::applyMetadataUpdates(const std::vector<MetadataUpdate>& updates,
                                                                           std::stop_token stop)
{
    MediaEndpointOperationResult result;
    for (const auto& update : updates) {
        const auto key = persistentKey(update.ref);
        if (!key) {
            result.failed.push_back({update.ref, MediaEndpointOperationFailureReason::wrongEndpoint()});
            continue;
        }

        const XMPPayloadPatch overlay = overlayPatch(update.patch);
        const bool writesOverlay = !overlay.isEmpty();
        if (writesOverlay) {
            try {
                storeOverlayPatch(*key, overlay);
            } catch (...) {
                result.failed.push_back({update.ref, MediaEndpointOperationFailureReason::unknown(
                                                         errorDescription(std::current_exception()))});
                continue;
            }
        }

        const auto native = nativePatch(update.patch);
        if (!native) {
            result.succeeded.push_back(update.ref);
            continue;
        }
        const MetadataUpdate nativeUpdate{update.ref, *native, update.writePolicy, update.knownAssetRefs};
        const auto nativeResult = base_->perform(MediaEndpointOperation::updateMetadata({nativeUpdate}), stop);
        if (std::find(nativeResult.succeeded.begin(), nativeResult.succeeded.end(), update.ref) !=
            nativeResult.succeeded.end()) {
            result.succeeded.push_back(update.ref);
            continue;
        }
        auto reason = nativeFailureReason(nativeResult, update.ref);
        if (writesOverlay) {
            result.succeeded.push_back(update.ref);
            result.warnings.emplace_back(
                update.ref, MediaEndpointOperationWarningReason::nativeMetadataPersistenceFailed(std::move(reason)));
        } else {
            result.failed.push_back({update.ref, std::move(reason)});
        }
    }
    return result;
}

CreateCullableResult MetadataOverlayEndpoint::createCullables(const std::vector<CreateCullableRequest>& requests,
                                                              std::stop_token stop)
{
    CreateCullableResult result = base_->createCullables(requests, std::move(stop));

    // Identifiers are unique within one call; should two share one, the
    // first request counts.
    std::unordered_map<CreateCullableRequestID, const CreateCullableRequest*> requestsByID;
    for (const auto& request : requests)
        requestsByID.try_emplace(request.id(), &request);

    std::vector<MediaEndpointOperationWarning> overlayWarnings;
    for (const auto& created : result.created) {
        const auto request = requestsByID.find(created.requestID);
        if (request == requestsByID.end() || !request->second->metadataPatch())
            continue;
        const auto key = persistentKey(created.cullable.ref);
        if (!key) {
            overlayWarnings.emplace_back(created.requestID,
                                         MediaEndpointOperationWarningReason::metadataOverlayPersistenceFailed(
                                             QStringLiteral("The created cullable does not belong to this endpoint")));
            continue;
        }
        const XMPPayloadPatch overlay = overlayPatch(*request->second->metadataPatch());
        if (overlay.isEmpty())
            continue;
        try {
            storeOverlayPatch(*key, overlay);
        } catch (...) {
            overlayWarnings.emplace_back(created.requestID,
                                         MediaEndpointOperationWarningReason::metadataOverlayPersistenceFailed(
                                             errorDescription(std::current_exception())));
        }
    }
    result.warnings.insert(result.warnings.end(), overlayWarnings.begin(), overlayWarnings.end());
    return result;
}

} // namespace kestrum
