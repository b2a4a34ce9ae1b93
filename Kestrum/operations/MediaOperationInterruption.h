#pragma once

#include "Kestrum/model/MediaEndpointID.h"

namespace kestrum {

// Why an attempt stopped in a way that should hold its run back instead of
// ending the operation. One case: the destination endpoint ran out of
// storage.
struct MediaOperationInterruption {
    enum class Kind { insufficientStorage };

    static MediaOperationInterruption insufficientStorage(MediaEndpointID destinationEndpointID)
    {
        return {Kind::insufficientStorage, std::move(destinationEndpointID)};
    }

    Kind kind = Kind::insufficientStorage;
    MediaEndpointID destinationEndpointID;

    friend bool operator==(const MediaOperationInterruption&, const MediaOperationInterruption&) = default;
};

} // namespace kestrum
