#pragma once

#include "Kestrum/workflow/MaterializedWorkflowOutput.h"

#include <functional>
#include <vector>

namespace kestrum {

// What a workflow materialiser made of one item: its outputs in order,
// whether they are the source files themselves (read only), and the action
// that removes what was made (a blocking call; absent when nothing was made).
struct MaterializedWorkflowItem {
    std::vector<MaterializedWorkflowOutput> outputs;
    bool usesReadOnlySourceFiles = false;
    std::function<void()> cleanup;
};

} // namespace kestrum
