#pragma once

#include "Kestrum/workflow/ProcessedImageRenderPlan.h"

namespace kestrum {

// Renders the processed image of the item from its materialised outputs
// (outputs of role `originalFiles` excepted).
class WorkflowRenderProcessedImageStepContext {
public:
    explicit WorkflowRenderProcessedImageStepContext(ProcessedImageRenderPlan plan) : plan_(std::move(plan)) {}

    const ProcessedImageRenderPlan& plan() const { return plan_; }

private:
    ProcessedImageRenderPlan plan_;
};

} // namespace kestrum
