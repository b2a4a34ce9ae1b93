#pragma once

#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/workflow/MaterializedWorkflowItem.h"
#include "Kestrum/workflow/WorkflowFileTypeFilter.h"
#include "Kestrum/workflow/WorkflowMediaAssetSelection.h"
#include "Kestrum/workflow/WorkflowPhotoVersionFilter.h"

#include <memory>
#include <optional>
#include <stop_token>

namespace kestrum {

struct Cullable;
class MediaEndpoint;

// Makes a workflow item's files available as local files. One object serves
// every operation of a run, so implementations must be safe to call
// concurrently. Blocking; throws when the files cannot be made available.
class WorkflowSourceMaterializer {
public:
    virtual ~WorkflowSourceMaterializer() = default;

    virtual MaterializedWorkflowItem materialize(const Cullable& cullable,
                                                 const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                                 WorkflowFileTypeFilter fileTypeFilter,
                                                 const std::optional<WorkflowMediaAssetSelection>& mediaAssetSelection,
                                                 WorkflowPhotoVersionFilter photoVersionFilter, bool includeXmpSidecars,
                                                 WorkflowExtensionCaseOption extensionCase, std::stop_token stop) = 0;
};

} // namespace kestrum
