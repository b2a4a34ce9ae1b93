#pragma once

namespace kestrum {

// The answer of one filter test for one item: it holds, it does not, or it
// cannot be told because the item's details are not loaded.
enum class FilterOutcome { match, noMatch, unknown };

} // namespace kestrum
