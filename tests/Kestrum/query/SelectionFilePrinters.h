#pragma once

// Readable selection file entries in test failures.

#include "Kestrum/core/Json.h"
#include "Kestrum/query/SelectionFileEntry.h"

#include <ostream>

namespace kestrum {

inline void PrintTo(const SelectionFileEntry& entry, std::ostream* out)
{
    *out << Json(entry).dump();
}

} // namespace kestrum
