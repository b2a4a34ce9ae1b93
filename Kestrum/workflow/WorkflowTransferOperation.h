#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// Whether a workflow copies its items to the destination or moves them there.
KESTRUM_ENUM(WorkflowTransferOperation, copy, move)

} // namespace kestrum
