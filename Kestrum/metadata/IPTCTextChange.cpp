#include "Kestrum/metadata/IPTCTextChange.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

bool operator==(const IPTCTextChange& a, const IPTCTextChange& b)
{
    return a.field == b.field && canonicallyEqual(a.language, b.language) && canonicallyEqual(a.before, b.before) &&
           canonicallyEqual(a.after, b.after) && a.beforeRanges == b.beforeRanges && a.afterRanges == b.afterRanges;
}

} // namespace kestrum
