#pragma once

#include "Kestrum/workflow/WorkflowFileTypeFilter.h"
#include "Kestrum/workflow/WorkflowMediaAssetSelection.h"
#include "Kestrum/workflow/WorkflowOutputRole.h"
#include "Kestrum/workflow/WorkflowPhotoVersionFilter.h"

#include <optional>

namespace kestrum {

// A second materialisation of the same item, made with the enclosing
// materialise context's materialiser and extension case; its outputs get
// `role` and follow the first ones.
class WorkflowAdditionalMaterialization {
public:
    WorkflowAdditionalMaterialization(WorkflowFileTypeFilter fileTypeFilter,
                                      std::optional<WorkflowMediaAssetSelection> mediaAssetSelection,
                                      WorkflowPhotoVersionFilter photoVersionFilter, bool includeXmpSidecars,
                                      WorkflowOutputRole role)
        : fileTypeFilter_(fileTypeFilter), mediaAssetSelection_(std::move(mediaAssetSelection)),
          photoVersionFilter_(photoVersionFilter), includeXmpSidecars_(includeXmpSidecars), role_(role)
    {
    }

    WorkflowFileTypeFilter fileTypeFilter() const { return fileTypeFilter_; }
    const std::optional<WorkflowMediaAssetSelection>& mediaAssetSelection() const { return mediaAssetSelection_; }
    WorkflowPhotoVersionFilter photoVersionFilter() const { return photoVersionFilter_; }
    bool includeXmpSidecars() const { return includeXmpSidecars_; }
    WorkflowOutputRole role() const { return role_; }

private:
    WorkflowFileTypeFilter fileTypeFilter_;
    std::optional<WorkflowMediaAssetSelection> mediaAssetSelection_;
    WorkflowPhotoVersionFilter photoVersionFilter_;
    bool includeXmpSidecars_;
    WorkflowOutputRole role_;
};

} // namespace kestrum
