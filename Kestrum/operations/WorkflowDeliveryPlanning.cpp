#include "Kestrum/operations/WorkflowDeliveryPlanning.h"

#include "Kestrum/model/MediaAsset.h"

#include <QSet>

namespace kestrum::WorkflowDeliveryPlanning {

bool FileChanges::changesNothing() const
{
    const bool sidecarsOnly = xmpWritePolicy.jpeg == XMPWritePlacement::sidecar &&
                              xmpWritePolicy.heif == XMPWritePlacement::sidecar &&
                              xmpWritePolicy.dng == XMPWritePlacement::sidecar && xmpWritePolicy.usesSidecarFallback &&
                              !xmpWritePolicy.writesSidecarAlongsideEmbedded;
    return !rendersProcessedImage && !extractsEmbeddedJPEG && !convertsToDNG && !changesEXIF && !appliesIPTCTemplate &&
           !stripsMetadata && !setsFinderLabel && !includesSourceMetadata && sidecarsOnly;
}

std::optional<MediaAssetSelection> exactExtensionSelection(const std::vector<MediaAsset>& assets,
                                                           const std::vector<MediaAsset>& transferredAssets)
{
    QSet<QString> extensions;
    bool hasPrimary = false;
    for (const auto& asset : transferredAssets) {
        if (!asset.fileExtension)
            return std::nullopt;
        const QString extension = asset.fileExtension->toLower();
        if (extensions.contains(extension))
            return std::nullopt;
        extensions.insert(extension);
        hasPrimary = hasPrimary || !isSidecarKind(asset.kind);
    }
    if (!hasPrimary)
        return std::nullopt;
    // The extensions must not pick any other file of the item.
    qsizetype picked = 0;
    for (const auto& asset : assets) {
        if (asset.fileExtension && extensions.contains(asset.fileExtension->toLower()))
            ++picked;
    }
    if (picked != extensions.size())
        return std::nullopt;
    return MediaAssetSelection::fileExtensions(extensions);
}

std::optional<MediaAssetSelection> nativeMoveSelection(WorkflowTransferOperation operation,
                                                       bool destinationAcceptsNativeMove, const FileChanges& changes,
                                                       const std::vector<MediaAsset>& assets,
                                                       const std::vector<MediaAsset>& transferredAssets)
{
    if (operation != WorkflowTransferOperation::move || !destinationAcceptsNativeMove || !changes.changesNothing())
        return std::nullopt;
    return exactExtensionSelection(assets, transferredAssets);
}

CreateCullableSourceFileOperation sourceFileOperation(WorkflowTransferOperation operation, bool movesNatively,
                                                      bool movesDirectly, MediaEndpointKind destinationKind)
{
    if (operation != WorkflowTransferOperation::move)
        return CreateCullableSourceFileOperation::copy;
    if (movesNatively || movesDirectly || destinationKind == MediaEndpointKind::filesystem ||
        destinationKind == MediaEndpointKind::applePhotos)
        return CreateCullableSourceFileOperation::move;
    return CreateCullableSourceFileOperation::copy;
}

} // namespace kestrum::WorkflowDeliveryPlanning
