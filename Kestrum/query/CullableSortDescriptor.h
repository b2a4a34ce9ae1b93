#pragma once

#include "Kestrum/query/CaptureDateSortMode.h"
#include "Kestrum/query/SortKey.h"
#include "Kestrum/query/SortOrder.h"

namespace kestrum {

// The order of a tab's items: the key, the direction, and for capture dates
// how they are read.
struct CullableSortDescriptor {
    SortKey key = SortKey::captureDate;
    SortOrder order = SortOrder::ascending;
    CaptureDateSortMode captureDateMode = CaptureDateSortMode::chronological;

    friend bool operator==(const CullableSortDescriptor&, const CullableSortDescriptor&) = default;
};

} // namespace kestrum
