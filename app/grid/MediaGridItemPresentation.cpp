#include "app/grid/MediaGridItemPresentation.h"

namespace vantrel {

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
    if (details && details->metadata && details->metadata->payload.workflow.rating) {
        const qint64 rating = *details->metadata->payload.workflow.rating;
        presentation.rating = rating < 0 ? 0 : rating;
        presentation.isRejected = rating < 0;
    }
    return presentation;
}

} // namespace vantrel
