#pragma once

#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"

namespace kestrum {

// Reports that items, details, containers or the whole listing may have
// changed.
class WatchableMediaEndpoint : public virtual MediaEndpoint {
public:
    ~WatchableMediaEndpoint() override = default;

    // A new channel of signals, fed for as long as its receiver lives.
    virtual ChannelReceiver<MediaEndpointChangeSignal> changeSignals() = 0;
};

} // namespace kestrum
