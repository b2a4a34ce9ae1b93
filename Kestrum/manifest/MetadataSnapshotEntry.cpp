#include "Kestrum/manifest/MetadataSnapshotEntry.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

bool operator==(const MetadataSnapshotEntry& a, const MetadataSnapshotEntry& b)
{
    return canonicallyEqual(a.baseName, b.baseName) && a.payload == b.payload;
}

} // namespace kestrum
