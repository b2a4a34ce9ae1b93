#include "app/grid/MediaGridItemPresentation.h"

#include "Kestrum/endpoint/CullableDetails.h"
#include "app/state/CullableDisplayText.h"

#include <algorithm>

namespace vantrel {

namespace {

bool presentationIsVideoOnly(const kestrum::Cullable& cullable)
{
    // Sidecars, companions, thumbnails and unsupported files do not count.
    bool hasVideo = false;
    for (const kestrum::MediaAsset& asset : cullable.assets) {
        if (asset.kind == kestrum::MediaAssetKind::raw || asset.kind == kestrum::MediaAssetKind::processed)
            return false;
        hasVideo = hasVideo || asset.kind == kestrum::MediaAssetKind::video;
    }
    return hasVideo;
}

} // namespace

QString makeBrowserItemIDRawValue(const QString& rawRef, const std::optional<kestrum::MediaAsset>& representation)
{
    if (!representation)
        return rawRef;
    // The length prefix keeps ids apart whatever text the raw ref holds.
    return QStringLiteral("representation:%1:%2%3")
        .arg(rawRef.toUtf8().size())
        .arg(rawRef, representation->ref.rawValue);
}

MediaGridItemPresentation
MediaGridItemPresentation::fromDisplayItem(const kestrum::StackDisplayItem& item, qint64 position,
                                           std::optional<qint64> displayIndex, bool isDimmedByFilterPreset,
                                           bool isAutoStackPreview, std::optional<PendingRotation> pendingRotation,
                                           std::optional<kestrum::MediaAsset> representedAsset)
{
    MediaGridItemPresentation presentation;
    presentation.id = makeBrowserItemIDRawValue(item.snapshot.cullable.ref.rawValue, representedAsset);
    presentation.snapshot = item.snapshot;
    presentation.representedAsset = std::move(representedAsset);
    presentation.position = position;
    presentation.displayIndex = displayIndex;
    presentation.isDimmedByFilterPreset = isDimmedByFilterPreset;
    presentation.isAutoStackPreview = isAutoStackPreview;
    presentation.pendingRotation = pendingRotation;
    if (item.stack)
        presentation.stackID = item.stack->id;
    presentation.isStackRepresentative = item.isStackRepresentative;
    presentation.isStackExpanded = item.isStackExpanded;
    presentation.stackPosition = item.stackPosition;
    presentation.stackCount = item.stackCount;
    presentation.isInExpandedStack = item.stack && item.isStackExpanded;
    // Every entry of a stack reads its place in an expanded stack ("3/7"),
    // or the stack's size when collapsed.
    if (item.stack) {
        presentation.stackBadgeText =
            item.isStackExpanded ? QStringLiteral("%1/%2").arg(item.stackPosition.value_or(0) + 1).arg(item.stackCount)
                                 : QString::number(item.stackCount);
    }

    const kestrum::Cullable& cullable = item.snapshot.cullable;
    if (const auto& asset = presentation.representedAsset) {
        presentation.title = asset->displayName ? *asset->displayName : displayTitle(item.snapshot);
        presentation.fileTypeLabel =
            asset->fileExtension ? asset->fileExtension->toUpper() : vantrel::fileTypeLabel(cullable);
        presentation.isLocked = asset->isUserImmutable;
        presentation.finderLabel = kestrum::finderLabelFromLabelNumber(asset->finderLabelNumber);
    } else {
        presentation.title = displayTitle(item.snapshot);
        presentation.fileTypeLabel = vantrel::fileTypeLabel(cullable);
        presentation.isLocked = cullable.isUserImmutable();
        presentation.finderLabel = cullable.finderLabel();
    }
    presentation.isVideoOnly = presentationIsVideoOnly(cullable);

    const auto& details = item.snapshot.details;
    kestrum::EXIFData::Orientation detailsOrientation = kestrum::EXIFData::Orientation::normal;
    if (details && details->exif && details->exif->data.orientation)
        detailsOrientation = *details->exif->data.orientation;
    // The orientation of the shown file, from whichever EXIF record was read
    // from it.
    std::optional<kestrum::EXIFData::Orientation> fileOrientation;
    if (details && presentation.representedAsset) {
        for (const auto* record : {&details->exif, &details->rawEXIF}) {
            if (*record && (*record)->ref == presentation.representedAsset->ref) {
                fileOrientation = (*record)->data.orientation;
                break;
            }
        }
    }
    if (pendingRotation) {
        presentation.displayOrientation = pendingRotation->target;
        presentation.decodedOrientation = pendingRotation->isPersisted ? pendingRotation->target : detailsOrientation;
    } else {
        presentation.displayOrientation = fileOrientation.value_or(detailsOrientation);
        presentation.decodedOrientation = presentation.displayOrientation;
    }
    if (details && details->metadata) {
        const kestrum::XMPPayload& payload = details->metadata->payload;
        if (payload.workflow.rating) {
            const qint64 rating = *payload.workflow.rating;
            presentation.rating = rating < 0 ? 0 : rating;
            presentation.isRejected = rating < 0;
        }
        presentation.colorLabel = payload.workflow.label.value_or(kestrum::ColorLabel::none);
        presentation.isFlagged = payload.vantrel.isFlagged.value_or(false);
        presentation.isFavorite = payload.vantrel.isFavorite.value_or(false);
    }
    return presentation;
}

} // namespace vantrel
