#pragma once

#include <functional>

namespace kestrum {

// How far an asset summary hydration has come: refs whose batch was read and
// applied, of all refs in the hydration.
struct AssetSummaryHydrationProgress {
    int completed = 0;
    int total = 0;

    friend bool operator==(const AssetSummaryHydrationProgress&, const AssetSummaryHydrationProgress&) = default;
};

// Receives an asset summary hydration's progress; the hydration waits for it
// to return. May be called from any thread, never twice at once.
using AssetSummaryHydrationProgressHandler = std::function<void(const AssetSummaryHydrationProgress&)>;

} // namespace kestrum
