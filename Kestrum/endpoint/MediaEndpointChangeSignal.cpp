#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"

#include <utility>

namespace kestrum {

MediaEndpointChangeSignal::MediaEndpointChangeSignal(Kind kind, std::vector<CullableRef> refs)
    : kind_(kind), refs_(std::move(refs))
{
}

MediaEndpointChangeSignal MediaEndpointChangeSignal::cullableRefsMayHaveChanged(std::vector<CullableRef> refs)
{
    return MediaEndpointChangeSignal(Kind::cullableRefsMayHaveChanged, std::move(refs));
}

MediaEndpointChangeSignal MediaEndpointChangeSignal::cullableMetadataRefsMayHaveChanged(std::vector<CullableRef> refs)
{
    return MediaEndpointChangeSignal(Kind::cullableMetadataRefsMayHaveChanged, std::move(refs));
}

MediaEndpointChangeSignal MediaEndpointChangeSignal::loadedCullablesMayHaveChanged(std::vector<CullableRef> refs)
{
    return MediaEndpointChangeSignal(Kind::loadedCullablesMayHaveChanged, std::move(refs));
}

MediaEndpointChangeSignal MediaEndpointChangeSignal::loadedCullableMetadataMayHaveChanged(std::vector<CullableRef> refs)
{
    return MediaEndpointChangeSignal(Kind::loadedCullableMetadataMayHaveChanged, std::move(refs));
}

MediaEndpointChangeSignal MediaEndpointChangeSignal::attributedToMutation(MediaEndpointMutationID mutationID,
                                                                          MediaEndpointChangeSignal signal)
{
    MediaEndpointChangeSignal attributed(Kind::attributedToMutation);
    attributed.mutationID_ = std::move(mutationID);
    attributed.inner_ = std::make_shared<const MediaEndpointChangeSignal>(std::move(signal));
    return attributed;
}

std::vector<CullableRef> MediaEndpointChangeSignal::cullableRefs() const
{
    const MediaEndpointChangeSignal* signal = this;
    while (signal->inner_)
        signal = signal->inner_.get();
    return signal->refs_;
}

bool operator==(const MediaEndpointChangeSignal& a, const MediaEndpointChangeSignal& b)
{
    // Walks attributed chains side by side instead of recursing.
    const MediaEndpointChangeSignal* x = &a;
    const MediaEndpointChangeSignal* y = &b;
    while (x != y) {
        if (x->kind_ != y->kind_ || x->mutationID_ != y->mutationID_ || x->refs_ != y->refs_)
            return false;
        if (!x->inner_ || !y->inner_)
            return !x->inner_ && !y->inner_;
        x = x->inner_.get();
        y = y->inner_.get();
    }
    return true;
}

} // namespace kestrum
