#include "Kestrum/model/XMPMetadataSource.h"

namespace kestrum {

XMPMetadataSource
XMPMetadataSource::rewritingAssetRefs(const std::unordered_map<MediaAssetRef, MediaAssetRef>& newRefs) const
{
    if (!assetRef_)
        return *this;
    const auto found = newRefs.find(*assetRef_);
    if (found == newRefs.end())
        return *this;
    XMPMetadataSource rewritten = *this;
    rewritten.assetRef_ = found->second;
    return rewritten;
}

} // namespace kestrum
