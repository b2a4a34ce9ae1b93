#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/stacks/StackMutationFailureReason.h"

#include <QString>

#include <optional>

namespace kestrum {

// Why a stack edit failed: for one item (`ref`), one stack (`stackID`), or
// the request as a whole (neither).
struct StackMutationFailure {
    std::optional<CullableRef> ref;
    std::optional<QString> stackID;
    StackMutationFailureReason reason = StackMutationFailureReason::emptyInput;

    friend bool operator==(const StackMutationFailure&, const StackMutationFailure&) = default;
};

} // namespace kestrum
