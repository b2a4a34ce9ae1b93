#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// The answer of one filter test for one item: it holds, it does not, or it
// cannot be told because the item's details are not loaded far enough.
KESTRUM_ENUM(FilterOutcome, match, noMatch, unknown)

// `match` when `holds`, else `noMatch`.
constexpr FilterOutcome filterOutcome(bool holds)
{
    return holds ? FilterOutcome::match : FilterOutcome::noMatch;
}

} // namespace kestrum
