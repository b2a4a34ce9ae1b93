#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"

namespace kestrum {

namespace {

using ItemCommandAction = MediaActivityAction;

// A patch that sets one field of one part to `value`, or deletes the field
// when `value` is absent; every other field is untouched.
template <typename Part, typename Field, typename Value>
XMPPayloadPatch patchOfOneField(Part XMPPayloadPatch::*part, Field Part::*field, const std::optional<Value>& value)
{
    XMPPayloadPatch patch;
    (patch.*part).*field = Field::fromOptional(value);
    return patch;
}

} // namespace

MediaEndpointOperationResult MediaSession::updateMetadataOfRefs(const std::vector<CullableRef>& refs,
                                                                const XMPPayloadPatch& patch,
                                                                ImageAssetPreference assetPreference,
                                                                const XMPWritePolicy& writePolicy,
                                                                const MediaActivityAction& action, std::stop_token stop)
{
    std::vector<MetadataUpdate> updates;
    for (const auto& ref : orderedUnion({}, refs))
        updates.push_back(MetadataUpdate{ref, patch, writePolicy, std::nullopt});
    return updateMetadata(updates, assetPreference, action, stop);
}

MediaEndpointOperationResult MediaSession::setRating(std::optional<int> rating, const std::vector<CullableRef>& refs,
                                                     ImageAssetPreference assetPreference,
                                                     const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    const auto patch =
        patchOfOneField(&XMPPayloadPatch::workflow, &XMPWorkflowPatch::rating, std::optional<std::int64_t>(rating));
    return updateMetadataOfRefs(refs, patch, assetPreference, writePolicy, ItemCommandAction::rating(rating), stop);
}

MediaEndpointOperationResult MediaSession::setColorLabel(std::optional<ColorLabel> label,
                                                         const std::vector<CullableRef>& refs,
                                                         ImageAssetPreference assetPreference,
                                                         const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    const auto patch = patchOfOneField(&XMPPayloadPatch::workflow, &XMPWorkflowPatch::label, label);
    return updateMetadataOfRefs(refs, patch, assetPreference, writePolicy, ItemCommandAction::colorLabel(label), stop);
}

MediaEndpointOperationResult MediaSession::setFlagged(std::optional<bool> isFlagged,
                                                      const std::vector<CullableRef>& refs,
                                                      ImageAssetPreference assetPreference,
                                                      const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    const auto patch = patchOfOneField(&XMPPayloadPatch::vantrel, &VantrelMetadataPatch::isFlagged, isFlagged);
    return updateMetadataOfRefs(refs, patch, assetPreference, writePolicy, ItemCommandAction::flagged(isFlagged), stop);
}

MediaEndpointOperationResult MediaSession::setFavorite(std::optional<bool> isFavorite,
                                                       const std::vector<CullableRef>& refs,
                                                       ImageAssetPreference assetPreference,
                                                       const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    const auto patch = patchOfOneField(&XMPPayloadPatch::vantrel, &VantrelMetadataPatch::isFavorite, isFavorite);
    return updateMetadataOfRefs(refs, patch, assetPreference, writePolicy, ItemCommandAction::favorite(isFavorite),
                                stop);
}

MediaEndpointOperationResult MediaSession::setCrop(const XMPCrop& crop, const std::vector<CullableRef>& refs,
                                                   ImageAssetPreference assetPreference,
                                                   const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    XMPPayloadPatch patch;
    patch.crop.hasCrop = XMPPatchValue<bool>::fromOptional(crop.hasCrop);
    patch.crop.alreadyApplied = XMPPatchValue<bool>::set(crop.alreadyApplied.value_or(false));
    patch.crop.left = XMPPatchValue<double>::fromOptional(crop.left);
    patch.crop.top = XMPPatchValue<double>::fromOptional(crop.top);
    patch.crop.right = XMPPatchValue<double>::fromOptional(crop.right);
    patch.crop.bottom = XMPPatchValue<double>::fromOptional(crop.bottom);
    patch.crop.angle = XMPPatchValue<double>::fromOptional(crop.angle);
    patch.crop.constrainToWarp = XMPPatchValue<std::int64_t>::fromOptional(crop.constrainToWarp);
    return updateMetadataOfRefs(refs, patch, assetPreference, writePolicy,
                                ItemCommandAction::of(ItemCommandAction::Kind::crop), stop);
}

MediaEndpointOperationResult MediaSession::clearCrop(const std::vector<CullableRef>& refs,
                                                     ImageAssetPreference assetPreference,
                                                     const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    XMPPayloadPatch patch;
    patch.crop.hasCrop = XMPPatchValue<bool>::remove();
    patch.crop.alreadyApplied = XMPPatchValue<bool>::remove();
    patch.crop.left = XMPPatchValue<double>::remove();
    patch.crop.top = XMPPatchValue<double>::remove();
    patch.crop.right = XMPPatchValue<double>::remove();
    patch.crop.bottom = XMPPatchValue<double>::remove();
    patch.crop.angle = XMPPatchValue<double>::remove();
    patch.crop.constrainToWarp = XMPPatchValue<std::int64_t>::remove();
    return updateMetadataOfRefs(refs, patch, assetPreference, writePolicy,
                                ItemCommandAction::of(ItemCommandAction::Kind::crop), stop);
}

MediaEndpointOperationResult MediaSession::writeIPTC(const std::vector<CullableRef>& refs, const IPTCCorePatch& core,
                                                     const IPTCExtensionPatch& extension,
                                                     ImageAssetPreference assetPreference,
                                                     const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    XMPPayloadPatch patch;
    patch.iptcCore = core;
    patch.iptcExtension = extension;
    return updateMetadataOfRefs(refs, patch, assetPreference, writePolicy,
                                ItemCommandAction::of(ItemCommandAction::Kind::updateIPTC), stop);
}

MediaEndpointOperationResult MediaSession::writeExifOfRefs(const std::vector<CullableRef>& refs, const EXIFPatch& patch,
                                                           const MediaAssetSelection& selection,
                                                           ImageAssetPreference assetPreference, std::stop_token stop)
{
    std::vector<EXIFUpdate> updates;
    for (const auto& ref : orderedUnion({}, refs))
        updates.push_back(EXIFUpdate{ref, selection, patch});
    return writeExif(updates, assetPreference, ItemCommandAction::of(ItemCommandAction::Kind::updateEXIF), stop);
}

MediaEndpointOperationResult MediaSession::updateEXIFDateTimeOriginal(const std::optional<QDateTime>& date,
                                                                      const std::vector<CullableRef>& refs,
                                                                      ImageAssetPreference assetPreference,
                                                                      const MediaAssetSelection& selection,
                                                                      std::stop_token stop)
{
    EXIFPatch patch;
    patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::fromOptional(date);
    return writeExifOfRefs(refs, patch, selection, assetPreference, stop);
}

MediaEndpointOperationResult MediaSession::updateEXIFPatch(const EXIFPatch& patch, const std::vector<CullableRef>& refs,
                                                           const MediaAssetSelection& selection,
                                                           ImageAssetPreference assetPreference, std::stop_token stop)
{
    return writeExifOfRefs(refs, patch, selection, assetPreference, stop);
}

MediaEndpointOperationResult MediaSession::updateEXIFGPS(const std::optional<EXIFGPS>& gps,
                                                         const std::vector<CullableRef>& refs,
                                                         ImageAssetPreference assetPreference,
                                                         const MediaAssetSelection& selection, std::stop_token stop)
{
    EXIFPatch patch;
    patch.gps = EXIFPatchValue<EXIFGPS>::fromOptional(gps);
    return writeExifOfRefs(refs, patch, selection, assetPreference, stop);
}

MediaEndpointOperationResult MediaSession::runScheduledEndpointCommand(const std::vector<CullableRef>& refs,
                                                                       const MediaActivityAction& action,
                                                                       const EndpointOperationMaker& operationMaker,
                                                                       std::stop_token stop)
{
    const auto uniqueInput = orderedUnion({}, refs);
    MediaEndpointOperationResult result;
    {
        SessionLock lock(mutex_);
        const auto built = makeEndpointOperationNodes(uniqueInput, operationMaker, false);
        if (auto disconnected = unavailableEndpointResult(lock, uniqueInput, built.failures, action, stop)) {
            result = std::move(*disconnected);
        } else {
            result = runCommandGraph(lock, built.nodes, uniqueInput, built.failures, action, {}, {}, stop)
                         .value_or(preRunResult(built.failures));
            followUpCommand(lock, result.succeeded, false, action.kind == ItemCommandAction::Kind::removeFromContainer,
                            QStringLiteral("endpoint operation"), stop);
            recordPreRunFailures(lock, action, uniqueInput, built.failures);
        }
    }

    const bool refreshesSummaries =
        action.kind == ItemCommandAction::Kind::finderLabel || action.kind == ItemCommandAction::Kind::userImmutable;
    if (refreshesSummaries && !result.succeeded.empty()) {
        try {
            hydrateAssetSummaries(result.succeeded, 100, 2, {}, stop);
        } catch (const CancellationError&) {
            // The caller went away; nothing to report.
        } catch (const std::exception& error) {
            const auto text =
                action.kind == ItemCommandAction::Kind::finderLabel
                    ? QStringLiteral("Failed to refresh asset summaries after Finder label update: %1")
                    : QStringLiteral("Failed to refresh asset summaries after immutable-state update: %1");
            qCCritical(lcMediaSession).noquote() << text.arg(QString::fromUtf8(error.what()));
        }
    }
    return result;
}

MediaEndpointOperationResult MediaSession::setFinderLabel(FinderLabel label, const std::vector<CullableRef>& refs,
                                                          const MediaAssetSelection& selection, std::stop_token stop)
{
    return runScheduledEndpointCommand(
        refs, ItemCommandAction::finderLabel(label),
        [&](const CullableRef& ref) { return MediaEndpointOperation::setFinderLabel({ref}, label, selection); }, stop);
}

MediaEndpointOperationResult MediaSession::setUserImmutable(bool isUserImmutable, const std::vector<CullableRef>& refs,
                                                            const MediaAssetSelection& selection, std::stop_token stop)
{
    return runScheduledEndpointCommand(
        refs, ItemCommandAction::userImmutable(isUserImmutable),
        [&](const CullableRef& ref) {
            return MediaEndpointOperation::setUserImmutable({ref}, isUserImmutable, selection);
        },
        stop);
}

MediaEndpointOperationResult MediaSession::addToContainer(const MediaEndpointContainerRef& container,
                                                          const std::vector<CullableRef>& refs,
                                                          const MediaAssetSelection& selection, std::stop_token stop)
{
    return runScheduledEndpointCommand(
        refs, ItemCommandAction::of(ItemCommandAction::Kind::addToContainer),
        [&](const CullableRef& ref) { return MediaEndpointOperation::addToContainer({ref}, container, selection); },
        stop);
}

MediaEndpointOperationResult MediaSession::removeFromContainer(const MediaEndpointContainerRef& container,
                                                               const std::vector<CullableRef>& refs,
                                                               const MediaAssetSelection& selection,
                                                               std::stop_token stop)
{
    return runScheduledEndpointCommand(
        refs, ItemCommandAction::of(ItemCommandAction::Kind::removeFromContainer),
        [&](const CullableRef& ref) {
            return MediaEndpointOperation::removeFromContainer({ref}, container, selection);
        },
        stop);
}

MediaEndpointOperationResult MediaSession::trash(const std::vector<CullableRef>& refs,
                                                 const MediaAssetSelection& selection, std::stop_token stop)
{
    const auto uniqueInput = orderedUnion({}, refs);
    const bool whole = selection.kind() == MediaAssetSelection::Kind::all;
    const auto action = ItemCommandAction::of(ItemCommandAction::Kind::trash);
    if (endpointKind_ == MediaEndpointKind::applePhotos)
        return runBatchTrash(uniqueInput, !whole, whole, whole, action, selection, stop);
    return runEndpointOperationCommand(uniqueInput, selection, !whole, whole, whole, action, stop);
}

MediaEndpointOperationResult MediaSession::permanentlyDelete(const std::vector<CullableRef>& refs,
                                                             const MediaAssetSelection& selection, std::stop_token stop)
{
    const auto uniqueInput = orderedUnion({}, refs);
    const bool whole = selection.kind() == MediaAssetSelection::Kind::all;
    return runEndpointOperationCommand(uniqueInput, selection, !whole, whole, whole,
                                       ItemCommandAction::of(ItemCommandAction::Kind::permanentlyDelete), stop);
}

MediaEndpointOperationResult MediaSession::renameCullables(const std::vector<RenameRequest>& requests,
                                                           MediaActivityProgressHandler progress,
                                                           CullableCompletionHandler itemCompleted,
                                                           std::stop_token stop)
{
    const auto before = cullables();
    auto result = runEndpointOperationCommand(requests, true, false, false,
                                              ItemCommandAction::of(ItemCommandAction::Kind::rename), progress,
                                              itemCompleted, stop);
    std::lock_guard lock(mutex_);
    carryDetailsAcrossRenames(before, requests, result.succeeded, result.warnings, result.outputs);
    return result;
}

} // namespace kestrum
