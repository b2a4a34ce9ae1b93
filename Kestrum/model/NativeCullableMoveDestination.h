#pragma once

#include "Kestrum/model/MediaEndpoint.h"

#include <memory>

namespace kestrum {

class MoveCullableRequest;

// A destination that can itself move items out of certain other endpoints
// (an FTP folder out of another folder of the same saved server), without
// passing the files through this computer.
class NativeCullableMoveDestination : public virtual MediaEndpoint {
public:
    ~NativeCullableMoveDestination() override = default;

    // True when this destination can move items out of `source` directly.
    virtual bool acceptsNativeMove(const MediaEndpoint& source) const = 0;

    // Moves the requested items out of `source` into this destination.
    // Never throws: every request is answered in the result.
    virtual CreateCullableResult moveCullables(const std::vector<MoveCullableRequest>& requests,
                                               const std::shared_ptr<MediaEndpoint>& source, std::stop_token stop) = 0;
};

} // namespace kestrum
