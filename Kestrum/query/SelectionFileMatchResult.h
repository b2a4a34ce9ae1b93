#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/query/SelectionFileEntry.h"

#include <unordered_map>
#include <unordered_set>

namespace kestrum {

// Which items the entries of a selection file found.
struct SelectionFileMatchResult {
    int matchedEntries = 0; // entries that found at least one item
    int missingEntries = 0; // entries that found none
    std::unordered_set<CullableRef> matchedCullableRefs;
    // For each found item, the last entry in file order that found it.
    std::unordered_map<CullableRef, SelectionFileEntry> latestEntryByCullableRef;

    friend bool operator==(const SelectionFileMatchResult&, const SelectionFileMatchResult&) = default;
};

} // namespace kestrum
