#pragma once

#include "Kestrum/model/MediaEndpointDisconnectionReason.h"
#include "Kestrum/model/MediaEndpointID.h"

#include <optional>

namespace kestrum {

// Why a run's nodes on an endpoint cannot start: the endpoint reports
// itself disconnected (with its reason), or it ran out of storage as a
// destination.
struct MediaOperationRunBlockerReason {
    enum class Kind { endpointDisconnected, insufficientStorage };

    static MediaOperationRunBlockerReason endpointDisconnected(MediaEndpointDisconnectionReason reason)
    {
        return {Kind::endpointDisconnected, std::move(reason)};
    }
    static MediaOperationRunBlockerReason insufficientStorage() { return {Kind::insufficientStorage, std::nullopt}; }

    Kind kind = Kind::insufficientStorage;
    std::optional<MediaEndpointDisconnectionReason> disconnectionReason; // of `endpointDisconnected`

    friend bool operator==(const MediaOperationRunBlockerReason&, const MediaOperationRunBlockerReason&) = default;
};

// An endpoint that holds a run back, and why.
struct MediaOperationRunBlocker {
    MediaEndpointID endpointID;
    MediaOperationRunBlockerReason reason;

    friend bool operator==(const MediaOperationRunBlocker&, const MediaOperationRunBlocker&) = default;
};

inline size_t qHash(const MediaOperationRunBlocker& blocker, size_t seed = 0) noexcept
{
    seed = qHashMulti(seed, blocker.endpointID.rawValue, static_cast<int>(blocker.reason.kind));
    return blocker.reason.disconnectionReason ? qHash(*blocker.reason.disconnectionReason, seed) : seed;
}

} // namespace kestrum
