#pragma once

// Text equality of model values: Unicode canonical equivalence (a precomposed
// "é" equals "e" followed by a combining acute accent), not code-unit
// equality. Identifiers inside references compare exactly instead.

#include "Kestrum/core/TextCompare.h"

#include <QString>

#include <optional>

namespace kestrum {

inline bool canonicallyEqual(const QString& a, const QString& b)
{
    return a == b || toNFC(a) == toNFC(b);
}

// Both absent, or both present and canonically equal.
inline bool canonicallyEqual(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.has_value() == b.has_value() && (!a || canonicallyEqual(*a, *b));
}

} // namespace kestrum
