#include "Kestrum/endpoint/MediaEndpointContainerNode.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

bool operator==(const MediaEndpointContainerNode& a, const MediaEndpointContainerNode& b)
{
    return a.ref == b.ref && a.parentRef == b.parentRef && canonicallyEqual(a.displayName, b.displayName) &&
           a.kind == b.kind && a.assetCount == b.assetCount && a.containerRef == b.containerRef &&
           a.capabilities == b.capabilities;
}

} // namespace kestrum
