#include "Kestrum/endpoint/CullableMetadata.h"

namespace kestrum {

CullableMetadata
CullableMetadata::rewritingAssetRefs(const std::unordered_map<MediaAssetRef, MediaAssetRef>& newRefs) const
{
    CullableMetadata rewritten = *this;
    for (auto& layer : rewritten.layers)
        layer.source = layer.source.rewritingAssetRefs(newRefs);
    return rewritten;
}

} // namespace kestrum
