#pragma once

#include <cstdint>

namespace kestrum {

// The progress of one detail hydration pass, handed to its progress
// operation.
struct MediaDetailsHydrationProgress {
    std::int64_t completed = 0;     // items of the pass processed so far
    std::int64_t total = 0;         // items in the pass
    std::int64_t returnedCount = 0; // items whose details were returned so far
    std::int64_t failedCount = 0;   // items whose read failed so far

    friend bool operator==(const MediaDetailsHydrationProgress&, const MediaDetailsHydrationProgress&) = default;
};

} // namespace kestrum
