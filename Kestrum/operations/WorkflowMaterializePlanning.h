#pragma once

#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "Kestrum/workflow/ProcessedImageRenderPlan.h"

#include <memory>
#include <optional>

namespace kestrum {

struct Cullable;
struct MediaAsset;

// How a workflow's materialise step is planned for one item, and which of
// the item's files a materialisation takes. The materialisers and the
// collision preflight apply the same asset rule.
namespace WorkflowMaterializePlanning {

// An XMP sidecar exactly when sidecars are included; any other file by its
// lower-cased extension when there is an extension selection, else by the
// file-type filter.
bool takesAsset(const MediaAsset& asset, WorkflowFileTypeFilter fileTypeFilter,
                const std::optional<WorkflowMediaAssetSelection>& mediaAssetSelection, bool includeXmpSidecars);

// The render plan of one item: the workflow's, except for an item none of
// whose RAW or processed files passes the filter while another file does
// (a video in a rendering workflow): that item is not rendered.
std::optional<ProcessedImageRenderPlan> effectiveRenderPlan(const std::optional<ProcessedImageRenderPlan>& renderPlan,
                                                            WorkflowFileTypeFilter fileTypeFilter,
                                                            const Cullable& cullable);

// What of the workflow the materialise step depends on.
struct WorkflowSettings {
    WorkflowFileTypeFilter fileTypeFilter = WorkflowFileTypeFilter::all;
    std::optional<WorkflowMediaAssetSelection> mediaAssetSelection;
    WorkflowPhotoVersionFilter photoVersionFilter = WorkflowPhotoVersionFilter::original;
    bool extractsEmbeddedJPEG = false;
    bool retainsOriginalFilesWithProcessedImage = false;
    // From the transfer options.
    bool includeXmpSidecars = false;
    WorkflowExtensionCaseOption extensionCase = WorkflowExtensionCaseOption::preserve;
};

// The materialise context of `cullable`, whose effective render plan is
// `renderPlan`: the files the later steps need (the RAW file for an
// embedded-JPEG extraction, the file a render starts from), and, when the
// original files are kept beside a processed image, a second
// materialisation of them.
WorkflowMaterializeStepContext makeContext(std::shared_ptr<WorkflowSourceMaterializer> materializer,
                                           const WorkflowSettings& workflow,
                                           const std::optional<ProcessedImageRenderPlan>& renderPlan,
                                           MediaEndpointKind destinationKind, const Cullable& cullable);

} // namespace WorkflowMaterializePlanning
} // namespace kestrum
