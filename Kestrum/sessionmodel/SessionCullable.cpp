#include "Kestrum/sessionmodel/SessionCullable.h"

#include <algorithm>

namespace kestrum {

SessionCullable::SessionCullable(Cullable cullable, SharedOptional<CullableDetails> details,
                                 std::optional<bool> detailsAreComplete)
    : cullable(std::move(cullable)), details(std::move(details)),
      detailsAreComplete(detailsAreComplete.value_or(this->details.has_value()))
{
}

namespace {

// The earliest creation date of the media files (sidecars left out); the
// first one listed among equal dates.
std::optional<CaptureTimestamp> fileDateCaptureTimestamp(const Cullable& cullable)
{
    const QDateTime* earliest = nullptr;
    for (const MediaAsset& asset : cullable.assets) {
        if (isSidecarKind(asset.kind) || !asset.creationDate)
            continue;
        if (!earliest || *asset.creationDate < *earliest)
            earliest = &*asset.creationDate;
    }
    if (!earliest)
        return std::nullopt;
    return CaptureTimestamp{*earliest, std::nullopt};
}

} // namespace

std::optional<CaptureTimestamp> SessionCullable::captureTimestamp() const
{
    const bool hasRAW = std::any_of(cullable.assets.begin(), cullable.assets.end(),
                                    [](const MediaAsset& asset) { return asset.kind == MediaAssetKind::raw; });
    if (hasRAW) {
        // The RAW file's own date; the processed file's EXIF and the
        // metadata dates may describe a converted copy.
        if (details && details->rawEXIF) {
            if (auto timestamp = details->rawEXIF->data.captureTimestamp())
                return timestamp;
        }
        return fileDateCaptureTimestamp(cullable);
    }
    if (details) {
        if (details->exif) {
            if (auto timestamp = details->exif->data.captureTimestamp())
                return timestamp;
        }
        if (details->metadata) {
            const XMPPayload& payload = details->metadata->payload;
            if (payload.iptcCore.dateCreated)
                return CaptureTimestamp{*payload.iptcCore.dateCreated, std::nullopt};
            if (payload.workflow.createDate)
                return CaptureTimestamp{*payload.workflow.createDate, std::nullopt};
        }
    }
    return fileDateCaptureTimestamp(cullable);
}

std::optional<QDateTime> SessionCullable::captureDate() const
{
    auto timestamp = captureTimestamp();
    if (!timestamp)
        return std::nullopt;
    return timestamp->date;
}

const XMPPayload* SessionCullable::payload() const
{
    return details && details->metadata ? &details->metadata->payload : nullptr;
}

bool SessionCullable::isRejected() const
{
    const XMPPayload* loaded = payload();
    return loaded && loaded->workflow.rating && *loaded->workflow.rating < 0;
}

} // namespace kestrum
