#pragma once

#include "Kestrum/core/EnumNames.h"

#include <array>

namespace kestrum {

// Whether a workflow copies its items to the destination or moves them
// there. Stored, and shown, as its raw value: "Copy", "Move".
enum class WorkflowTransferOperation { copy, move };

constexpr auto kestrumEnumCases(WorkflowTransferOperation*)
{
    return std::array{EnumCase{WorkflowTransferOperation::copy, "Copy"},
                      EnumCase{WorkflowTransferOperation::move, "Move"}};
}

} // namespace kestrum
