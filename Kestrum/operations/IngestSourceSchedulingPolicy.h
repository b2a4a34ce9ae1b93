#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/operations/MediaOperationConcurrencyClaim.h"

#include <QHash>

#include <optional>

namespace kestrum {

// How the operations of one ingest source are scheduled: the concurrency
// claim its operations hold, and whether its files may be copied several at
// a time (sources on a volume yes, cameras no).
struct IngestSourceSchedulingPolicy {
    std::optional<MediaOperationConcurrencyClaim> operationConcurrencyClaim;
    bool copiesAssetsConcurrently = false;

    // The policy of the item's source (an item without a valid source index
    // belongs to source 0); nothing when that source has none.
    static std::optional<IngestSourceSchedulingPolicy>
    forItem(const CullableRef& ref, const QHash<CullableRef, qint64>& sourceIndexByRef,
            const QHash<qint64, IngestSourceSchedulingPolicy>& policiesBySourceIndex);

    friend bool operator==(const IngestSourceSchedulingPolicy&, const IngestSourceSchedulingPolicy&) = default;
};

} // namespace kestrum
