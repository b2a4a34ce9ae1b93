#include "Kestrum/manifest/CloudMetadataSnapshot.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

bool operator==(const CloudMetadataSnapshot& a, const CloudMetadataSnapshot& b)
{
    return a.schemaVersion == b.schemaVersion && a.id == b.id && canonicallyEqual(a.name, b.name) &&
           canonicallyEqual(a.sourceDisplayName, b.sourceDisplayName) && a.sourceKind == b.sourceKind &&
           canonicallyEqual(a.producerDeviceID, b.producerDeviceID) &&
           canonicallyEqual(a.producerDeviceName, b.producerDeviceName) && a.membershipMode == b.membershipMode &&
           a.createdAt == b.createdAt && a.updatedAt == b.updatedAt && a.entries == b.entries;
}

} // namespace kestrum
