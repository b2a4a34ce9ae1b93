#pragma once

#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

// Reports items that appeared on the source once their files stopped
// changing.
class StableCullableArrivalObservingMediaEndpoint : public virtual MediaEndpoint {
public:
    ~StableCullableArrivalObservingMediaEndpoint() override = default;

    // A new channel of lists of refs of items that appeared after it was
    // made and are now stable; each item is reported once per channel.
    virtual ChannelReceiver<std::vector<CullableRef>> stableCullableArrivals() = 0;
};

} // namespace kestrum
