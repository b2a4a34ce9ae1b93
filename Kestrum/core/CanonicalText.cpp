#include "Kestrum/core/CanonicalText.h"

#include "Kestrum/core/TextCompare.h"

#include <algorithm>

namespace kestrum {

bool canonicallyEqual(const QString& a, const QString& b)
{
    return a == b || toNFC(a) == toNFC(b);
}

bool canonicallyEqual(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || canonicallyEqual(*a, *b);
}

bool canonicallyEqual(const QStringList& a, const QStringList& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const QString& x, const QString& y) {
               return canonicallyEqual(x, y);
           });
}

} // namespace kestrum
