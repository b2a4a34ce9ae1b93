#pragma once

#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/operations/WorkflowAdditionalMaterialization.h"

#include <memory>
#include <optional>

namespace kestrum {

class WorkflowSourceMaterializer;

// Makes the subject's files local for the workflow steps that follow. The
// materialiser is called with the subject's item and source endpoint and the
// fields below; every output it returns gets `outputRole`. Copies share the
// materialiser.
class WorkflowMaterializeStepContext {
public:
    WorkflowMaterializeStepContext(std::shared_ptr<WorkflowSourceMaterializer> materializer,
                                   WorkflowFileTypeFilter fileTypeFilter,
                                   std::optional<WorkflowMediaAssetSelection> mediaAssetSelection,
                                   WorkflowPhotoVersionFilter photoVersionFilter, bool includeXmpSidecars,
                                   WorkflowExtensionCaseOption extensionCase, WorkflowOutputRole outputRole,
                                   std::optional<WorkflowAdditionalMaterialization> additionalMaterialization)
        : materializer_(std::move(materializer)), fileTypeFilter_(fileTypeFilter),
          mediaAssetSelection_(std::move(mediaAssetSelection)), photoVersionFilter_(photoVersionFilter),
          includeXmpSidecars_(includeXmpSidecars), extensionCase_(extensionCase), outputRole_(outputRole),
          additionalMaterialization_(std::move(additionalMaterialization))
    {
    }

    const std::shared_ptr<WorkflowSourceMaterializer>& materializer() const { return materializer_; }
    // Decides which assets are taken when `mediaAssetSelection` is absent.
    WorkflowFileTypeFilter fileTypeFilter() const { return fileTypeFilter_; }
    const std::optional<WorkflowMediaAssetSelection>& mediaAssetSelection() const { return mediaAssetSelection_; }
    WorkflowPhotoVersionFilter photoVersionFilter() const { return photoVersionFilter_; }
    bool includeXmpSidecars() const { return includeXmpSidecars_; }
    // Applies to everything after the base name of the local files.
    WorkflowExtensionCaseOption extensionCase() const { return extensionCase_; }
    WorkflowOutputRole outputRole() const { return outputRole_; }
    const std::optional<WorkflowAdditionalMaterialization>& additionalMaterialization() const
    {
        return additionalMaterialization_;
    }

private:
    std::shared_ptr<WorkflowSourceMaterializer> materializer_;
    WorkflowFileTypeFilter fileTypeFilter_;
    std::optional<WorkflowMediaAssetSelection> mediaAssetSelection_;
    WorkflowPhotoVersionFilter photoVersionFilter_;
    bool includeXmpSidecars_;
    WorkflowExtensionCaseOption extensionCase_;
    WorkflowOutputRole outputRole_;
    std::optional<WorkflowAdditionalMaterialization> additionalMaterialization_;
};

} // namespace kestrum
