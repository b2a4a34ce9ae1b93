#include "Kestrum/model/MediaSourceContainerNode.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

bool operator==(const MediaSourceContainerNode& a, const MediaSourceContainerNode& b)
{
    return a.id == b.id && a.parentID == b.parentID && canonicallyEqual(a.displayName, b.displayName) &&
           a.kind == b.kind && a.assetCount == b.assetCount && a.containerRawValue == b.containerRawValue &&
           a.hasChildren == b.hasChildren && a.capabilities == b.capabilities;
}

} // namespace kestrum
