#pragma once

#include "Kestrum/query/SelectionFileEntry.h"

#include <vector>

namespace kestrum {

// What a selection file's text holds.
struct SelectionFileParseResult {
    std::vector<SelectionFileEntry> entries; // in file order
    // Whether at least one kept line had more than one field.
    bool includesWorkflowState = false;

    friend bool operator==(const SelectionFileParseResult&, const SelectionFileParseResult&) = default;
};

} // namespace kestrum
