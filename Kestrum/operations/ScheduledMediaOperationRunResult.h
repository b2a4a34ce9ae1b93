#pragma once

#include "Kestrum/operations/MediaOperationResult.h"
#include "Kestrum/operations/ScheduledMediaOperationRunSnapshot.h"

#include <vector>

namespace kestrum {

// What a caller waiting for a whole run receives: the last snapshot and the
// results in the order they were published.
struct ScheduledMediaOperationRunResult {
    ScheduledMediaOperationRunSnapshot snapshot;
    std::vector<MediaOperationResult> operationResults;
};

} // namespace kestrum
