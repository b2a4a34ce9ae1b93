#pragma once

#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/MediaEndpointConnectionState.h"

namespace kestrum {

// Reports whether the source can be reached.
class ConnectionReportingMediaEndpoint : public virtual MediaEndpoint {
public:
    ~ConnectionReportingMediaEndpoint() override = default;

    // The current state; never fails.
    virtual MediaEndpointConnectionState loadConnectionState(std::stop_token stop) = 0;

    // A new channel of every later state, as it changes.
    virtual ChannelReceiver<MediaEndpointConnectionState> connectionChanges() = 0;
};

} // namespace kestrum
