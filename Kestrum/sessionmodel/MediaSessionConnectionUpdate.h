#pragma once

#include "Kestrum/model/MediaEndpointConnectionState.h"
#include "Kestrum/model/MediaEndpointID.h"

#include <cstdint>

namespace kestrum {

// One change of a session's endpoint connection; published only when the
// state really changes, so `previousState` never equals `state`.
struct MediaSessionConnectionUpdate {
    MediaEndpointID endpointID;
    std::uint64_t revision = 0; // the session's revision counter after this change
    MediaEndpointConnectionState previousState;
    MediaEndpointConnectionState state;

    // Every field; a disconnected state by its reason (an `unknown` reason
    // by its text).
    friend bool operator==(const MediaSessionConnectionUpdate&, const MediaSessionConnectionUpdate&) = default;
};

} // namespace kestrum
