#include "Kestrum/metadata/CanonicalText.h"

#include "Kestrum/core/TextCompare.h"

namespace kestrum {

bool canonicallyEqual(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    return toNFC(a) == toNFC(b);
}

bool canonicallyEqual(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || canonicallyEqual(*a, *b);
}

} // namespace kestrum
