#pragma once

// Text equality of model values: Unicode canonical equivalence ("é" as one
// code point equals "e" followed by a combining acute accent). Identifiers
// inside references compare exactly and do not use these.

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

bool canonicallyEqual(const QString& a, const QString& b);
// Both absent, or both present and equal.
bool canonicallyEqual(const std::optional<QString>& a, const std::optional<QString>& b);
// Element by element, in order.
bool canonicallyEqual(const QStringList& a, const QStringList& b);

} // namespace kestrum
