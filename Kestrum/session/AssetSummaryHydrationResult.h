#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointReadError.h"

#include <unordered_map>

namespace kestrum {

// The totals of one asset summary hydration.
struct AssetSummaryHydrationResult {
    int requestedCount = 0; // refs handed to the hydration (0 when it was skipped)
    int returnedCount = 0;  // distinct refs the source returned a summary for
    int absentCount = 0;    // distinct refs the source reported absent
    // Per-ref read failures; of several reports for one ref, the last.
    std::unordered_map<CullableRef, MediaEndpointReadError> failuresByRef;
    int updatedCount = 0; // items the summaries changed, over all batches

    friend bool operator==(const AssetSummaryHydrationResult&, const AssetSummaryHydrationResult&) = default;
};

} // namespace kestrum
