#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"

#include <memory>

namespace kestrum {

class MediaOperationSubject;
class MoveCullableRequest;

// A destination that can itself move items out of certain other endpoints
// (an FTP folder out of another folder of the same saved server), without
// passing the files through this computer.
class NativeCullableMoveDestination : public virtual MediaEndpoint {
public:
    ~NativeCullableMoveDestination() override = default;

    // True when this destination can move the subject's item out of its
    // source endpoint directly. Answers at once and never fails.
    virtual bool canMoveNatively(const MediaOperationSubject& subject) const = 0;

    // Moves the requested items, which come from `subject`, into this
    // destination. Never throws: every request is answered in the result.
    virtual CreateCullableResult moveCullables(const std::vector<MoveCullableRequest>& requests,
                                               const MediaOperationSubject& subject, std::stop_token stop) = 0;
};

} // namespace kestrum
