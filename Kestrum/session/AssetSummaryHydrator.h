#pragma once

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/session/AssetSummaryHydrationProgress.h"

#include <functional>
#include <stop_token>
#include <unordered_map>
#include <vector>

namespace kestrum {

class AssetSummaryHydratingMediaEndpoint;

// Reads fresh asset summaries of many items from a source in batches, at
// most a given number of reads in flight, and hands each batch to an apply
// operation as soon as it arrives. Keeps nothing between calls: a session
// makes one per hydration.
class AssetSummaryHydrator {
public:
    // Applies one batch's summaries and answers how many items changed.
    using Apply = std::function<int(const std::unordered_map<CullableRef, Cullable>& summaries)>;

    struct Totals {
        int returnedCount = 0;                                                 // distinct refs with a summary
        int absentCount = 0;                                                   // distinct refs reported absent
        std::unordered_map<CullableRef, MediaEndpointReadError> failuresByRef; // last report per ref
        int updatedCount = 0;                                                  // sum of apply's answers

        friend bool operator==(const Totals&, const Totals&) = default;
    };

    // Splits `refs` in order into batches of `batchSize` (below 1 counts as
    // 1) and reads them with at most `concurrency` (below 1 counts as 1)
    // reads at once; apply and progress run one at a time, in the order the
    // reads finish, and the next read starts only after both have returned.
    // A read that throws ends the hydration with its error once the reads
    // under way have ended; batches already applied stay applied. `stop`
    // keeps batches not yet begun from being read.
    Totals hydrate(const std::vector<CullableRef>& refs, AssetSummaryHydratingMediaEndpoint& endpoint, int batchSize,
                   int concurrency, const Apply& apply, const AssetSummaryHydrationProgressHandler& progress,
                   std::stop_token stop);
};

} // namespace kestrum
