#include "Kestrum/activity/MediaResourceSnapshot.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

bool operator==(const MediaResourceSnapshot& a, const MediaResourceSnapshot& b)
{
    return a.ref == b.ref && canonicallyEqual(a.displayName, b.displayName) && a.location == b.location;
}

} // namespace kestrum
