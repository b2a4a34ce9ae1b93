#pragma once

#include "Kestrum/endpoint/CreateCullableProtectedSource.h"
#include "Kestrum/workflow/WorkflowFileTypeFilter.h"
#include "Kestrum/workflow/WorkflowMediaAssetSelection.h"
#include "Kestrum/workflow/WorkflowTransferOperation.h"

#include <optional>

namespace kestrum {

struct Cullable;

// The source files a workflow delivery of `cullable` must never overwrite:
// the item itself, with
// - in a move, the files the workflow transfers: the plan's extensions when
//   it has an extension selection, else the kinds of its file-type filter;
// - in a copy, every file of the item by extension (lower-cased, as
//   selections match them); every file when one has no extension; nothing
//   for an item without files.
CreateCullableProtectedSource
workflowProtectedSource(const Cullable& cullable, WorkflowTransferOperation operation,
                        WorkflowFileTypeFilter fileTypeFilter,
                        const std::optional<WorkflowMediaAssetSelection>& mediaAssetSelection);

} // namespace kestrum
