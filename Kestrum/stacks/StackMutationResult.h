#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/stacks/StackMutationFailure.h"

#include <optional>
#include <vector>

namespace kestrum {

// What a stack command of the media session did: planning failures and no
// operation result, or an operation result (empty when nothing had to
// change) and no planning failures.
struct StackMutationResult {
    std::optional<MediaEndpointOperationResult> operationResult;
    std::vector<StackMutationFailure> planningFailures;

    friend bool operator==(const StackMutationResult&, const StackMutationResult&) = default;
};

} // namespace kestrum
