#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace kestrum {

// What a session's statistics need to know, before a change of some items,
// to bring the statistics up to date after it: the items that change, and
// each of them that was loaded as the session handed it out (pending
// metadata changes applied). Items that were not loaded have no entry.
// `statisticsStamp` tells which state of the statistics the baseline was
// taken against: when they changed since (an operation ran while another
// waited), the baseline no longer fits and the statistics are counted
// afresh.
struct MediaStatisticsBaseline {
    std::unordered_set<CullableRef> refs;
    std::unordered_map<CullableRef, SessionCullable> itemsByRef;
    std::uint64_t statisticsStamp = 0;

    friend bool operator==(const MediaStatisticsBaseline&, const MediaStatisticsBaseline&) = default;
};

} // namespace kestrum
