#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/MediaEndpointMutationID.h"

#include <optional>

namespace kestrum {

// Ties the change signals a write causes to the mutation that asked for it,
// so that a session can tell its own writes from changes made elsewhere:
// with a mutation identifier, the signals the write causes arrive on the
// endpoint's change-signal channels wrapped as `attributedToMutation` with
// that identifier. The base writes are these writes without an identifier.
class MutationAttributingMediaEndpoint : public virtual MediaEndpoint {
public:
    ~MutationAttributingMediaEndpoint() override = default;

    using MediaEndpoint::updateEXIF;
    virtual MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates,
                                                    const std::optional<MediaEndpointMutationID>& mutationID,
                                                    std::stop_token stop) = 0;

    using MediaEndpoint::perform;
    virtual MediaEndpointOperationResult perform(const MediaEndpointOperation& operation,
                                                 const std::optional<MediaEndpointMutationID>& mutationID,
                                                 std::stop_token stop) = 0;

    // The base writes: the writes above without a mutation identifier.
    MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates, std::stop_token stop) final;
    MediaEndpointOperationResult perform(const MediaEndpointOperation& operation, std::stop_token stop) final;
};

} // namespace kestrum
