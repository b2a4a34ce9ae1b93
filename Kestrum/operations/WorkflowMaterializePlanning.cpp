#include "Kestrum/operations/WorkflowMaterializePlanning.h"

#include "Kestrum/endpoint/Cullable.h"

#include <algorithm>

namespace kestrum::WorkflowMaterializePlanning {
namespace {

const MediaAsset* firstAssetOfKind(const Cullable& cullable, MediaAssetKind kind)
{
    const auto found = std::find_if(cullable.assets.begin(), cullable.assets.end(),
                                    [kind](const MediaAsset& asset) { return asset.kind == kind; });
    return found == cullable.assets.end() ? nullptr : &*found;
}

std::optional<WorkflowMediaAssetSelection> extensionOf(const MediaAsset* asset)
{
    if (!asset || !asset->fileExtension)
        return std::nullopt;
    return WorkflowMediaAssetSelection({asset->fileExtension->toLower()});
}

WorkflowPhotoVersionFilter renderVersionFilter(const ProcessedImageRenderPlan& renderPlan)
{
    return renderPlan.source == ProcessedImageSourceSelection::currentVersion ? WorkflowPhotoVersionFilter::edited
                                                                              : WorkflowPhotoVersionFilter::original;
}

// The kind of file a render starts from, when the workflow's filter lets it
// through and the item has one.
std::optional<MediaAssetKind> renderSourceKind(ProcessedImageSourceSelection source, WorkflowFileTypeFilter filter,
                                               const Cullable& cullable)
{
    MediaAssetKind kind = MediaAssetKind::processed;
    switch (source) {
    case ProcessedImageSourceSelection::raw:
        kind = MediaAssetKind::raw;
        break;
    case ProcessedImageSourceSelection::processed:
    case ProcessedImageSourceSelection::currentVersion:
        break;
    case ProcessedImageSourceSelection::automatic:
        if (filter == WorkflowFileTypeFilter::rawOnly)
            kind = MediaAssetKind::raw;
        else if (filter != WorkflowFileTypeFilter::processedOnly &&
                 !firstAssetOfKind(cullable, MediaAssetKind::processed))
            kind = MediaAssetKind::raw;
        break;
    }
    if (!allows(filter, kind) || !firstAssetOfKind(cullable, kind))
        return std::nullopt;
    return kind;
}

} // namespace

bool takesAsset(const MediaAsset& asset, WorkflowFileTypeFilter fileTypeFilter,
                const std::optional<WorkflowMediaAssetSelection>& mediaAssetSelection, bool includeXmpSidecars)
{
    if (asset.kind == MediaAssetKind::xmp)
        return includeXmpSidecars;
    if (mediaAssetSelection)
        return mediaAssetSelection->matches(asset.fileExtension);
    return allows(fileTypeFilter, asset.kind);
}

std::optional<ProcessedImageRenderPlan> effectiveRenderPlan(const std::optional<ProcessedImageRenderPlan>& renderPlan,
                                                            WorkflowFileTypeFilter fileTypeFilter,
                                                            const Cullable& cullable)
{
    if (!renderPlan)
        return std::nullopt;
    bool imagePasses = false;
    bool otherPasses = false;
    for (const auto& asset : cullable.assets) {
        if (!allows(fileTypeFilter, asset.kind))
            continue;
        const bool isImage = asset.kind == MediaAssetKind::raw || asset.kind == MediaAssetKind::processed;
        (isImage ? imagePasses : otherPasses) = true;
    }
    if (!imagePasses && otherPasses)
        return std::nullopt;
    return renderPlan;
}

WorkflowMaterializeStepContext makeContext(std::shared_ptr<WorkflowSourceMaterializer> materializer,
                                           const WorkflowSettings& workflow,
                                           const std::optional<ProcessedImageRenderPlan>& renderPlan,
                                           MediaEndpointKind destinationKind, const Cullable& cullable)
{
    WorkflowFileTypeFilter filter = workflow.fileTypeFilter;
    std::optional<WorkflowMediaAssetSelection> selection = workflow.mediaAssetSelection;
    WorkflowPhotoVersionFilter versions = workflow.photoVersionFilter;

    if (workflow.extractsEmbeddedJPEG) {
        filter = WorkflowFileTypeFilter::rawOnly;
        selection = extensionOf(firstAssetOfKind(cullable, MediaAssetKind::raw));
        if (renderPlan)
            versions = renderVersionFilter(*renderPlan);
    } else if (renderPlan) {
        const auto source = renderPlan->source;
        const auto kind = renderSourceKind(source, workflow.fileTypeFilter, cullable);
        if (kind)
            filter =
                *kind == MediaAssetKind::raw ? WorkflowFileTypeFilter::rawOnly : WorkflowFileTypeFilter::processedOnly;
        else if (source == ProcessedImageSourceSelection::raw)
            filter = WorkflowFileTypeFilter::rawOnly;
        else if (source != ProcessedImageSourceSelection::automatic)
            filter = WorkflowFileTypeFilter::processedOnly;
        if (kind && source != ProcessedImageSourceSelection::currentVersion) {
            if (auto own = extensionOf(firstAssetOfKind(cullable, *kind)))
                selection = std::move(own);
        }
        versions = renderVersionFilter(*renderPlan);
    }

    const bool toPhotoLibrary = destinationKind == MediaEndpointKind::applePhotos;
    const bool sidecars = workflow.includeXmpSidecars || toPhotoLibrary;
    if (renderPlan && workflow.retainsOriginalFilesWithProcessedImage) {
        return WorkflowMaterializeStepContext(
            std::move(materializer), filter, std::move(selection), versions, toPhotoLibrary, workflow.extensionCase,
            WorkflowOutputRole::processedImage,
            WorkflowAdditionalMaterialization(workflow.fileTypeFilter, workflow.mediaAssetSelection,
                                              workflow.photoVersionFilter, sidecars,
                                              WorkflowOutputRole::originalFiles));
    }
    return WorkflowMaterializeStepContext(std::move(materializer), filter, std::move(selection), versions, sidecars,
                                          workflow.extensionCase, WorkflowOutputRole::standard, std::nullopt);
}

} // namespace kestrum::WorkflowMaterializePlanning
