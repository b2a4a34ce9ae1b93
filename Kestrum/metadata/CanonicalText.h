#pragma once

// Text equality of metadata records: Unicode canonical equivalence, so a
// precomposed "é" equals "e" followed by a combining acute accent.

#include <QString>

#include <optional>

namespace kestrum {

bool canonicallyEqual(const QString& a, const QString& b);

// Both absent, or both present and canonically equal.
bool canonicallyEqual(const std::optional<QString>& a, const std::optional<QString>& b);

} // namespace kestrum
