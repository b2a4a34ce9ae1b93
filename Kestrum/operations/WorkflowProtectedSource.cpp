#include "Kestrum/operations/WorkflowProtectedSource.h"

#include "Kestrum/endpoint/Cullable.h"

namespace kestrum {
namespace {

MediaAssetSelection transferredSelection(WorkflowFileTypeFilter fileTypeFilter,
                                         const std::optional<WorkflowMediaAssetSelection>& mediaAssetSelection)
{
    if (mediaAssetSelection)
        return MediaAssetSelection::fileExtensions(mediaAssetSelection->fileExtensions());
    switch (fileTypeFilter) {
    case WorkflowFileTypeFilter::rawOnly:
        return MediaAssetSelection::kind(MediaAssetKind::raw);
    case WorkflowFileTypeFilter::processedOnly:
        return MediaAssetSelection::kind(MediaAssetKind::processed);
    case WorkflowFileTypeFilter::imageOnly:
        return MediaAssetSelection::kinds({MediaAssetKind::raw, MediaAssetKind::processed});
    case WorkflowFileTypeFilter::videoOnly:
        return MediaAssetSelection::kind(MediaAssetKind::video);
    case WorkflowFileTypeFilter::all:
        break;
    }
    return MediaAssetSelection::all();
}

MediaAssetSelection everyFileOf(const Cullable& cullable)
{
    QSet<QString> extensions;
    for (const auto& asset : cullable.assets) {
        if (!asset.fileExtension)
            return MediaAssetSelection::all();
        extensions.insert(asset.fileExtension->toLower());
    }
    return MediaAssetSelection::fileExtensions(extensions);
}

} // namespace

CreateCullableProtectedSource
workflowProtectedSource(const Cullable& cullable, WorkflowTransferOperation operation,
                        WorkflowFileTypeFilter fileTypeFilter,
                        const std::optional<WorkflowMediaAssetSelection>& mediaAssetSelection)
{
    return CreateCullableProtectedSource{cullable.ref, operation == WorkflowTransferOperation::move
                                                           ? transferredSelection(fileTypeFilter, mediaAssetSelection)
                                                           : everyFileOf(cullable)};
}

} // namespace kestrum
