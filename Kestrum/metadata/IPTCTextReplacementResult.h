#pragma once

#include "Kestrum/metadata/IPTCTextChange.h"

#include <numeric>
#include <vector>

namespace kestrum {

// The outcome of one find and replace over an item's metadata record
// (`Payload` is XMPPayload): the record with every replacement applied and
// one change per changed text, in the order the texts were visited.
template <typename Payload>
struct IPTCTextReplacementResult {
    Payload payload;
    std::vector<IPTCTextChange> changes{};

    // The number of replaced matches, over every change.
    qsizetype matchCount() const
    {
        return std::accumulate(changes.begin(), changes.end(), qsizetype(0),
                               [](qsizetype sum, const IPTCTextChange& change) {
                                   return sum + qsizetype(change.beforeRanges.size());
                               });
    }

    friend bool operator==(const IPTCTextReplacementResult&, const IPTCTextReplacementResult&) = default;
};

} // namespace kestrum
