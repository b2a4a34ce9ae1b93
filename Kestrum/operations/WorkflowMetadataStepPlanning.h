#pragma once

#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/operations/WorkflowApplyEXIFStepContext.h"
#include "Kestrum/operations/WorkflowApplyIPTCStepContext.h"
#include "Kestrum/operations/WorkflowStripMetadataStepContext.h"

#include <optional>

namespace kestrum {

// Whether a workflow item gets each metadata step, and with what. Every
// step applies to the original files exactly when the workflow applies its
// metadata to them.
namespace WorkflowMetadataStepPlanning {

// The item's own EXIF correction, else the workflow's patch; no step when
// there is neither or the patch changes nothing.
std::optional<WorkflowApplyEXIFStepContext> exifStep(const std::optional<EXIFPatch>& itemPatch,
                                                     const std::optional<EXIFPatch>& workflowPatch,
                                                     bool appliesMetadataToOriginalFiles);

// A step only for a payload the template gives the item. The files get it
// unless the destination is a photo library, which takes the metadata with
// the delivery.
std::optional<WorkflowApplyIPTCStepContext> iptcStep(const std::optional<XMPPayload>& templatePayload,
                                                     const XMPWritePolicy& writePolicy,
                                                     MediaEndpointKind destinationKind,
                                                     bool appliesMetadataToOriginalFiles);

// A step only when at least one kind of metadata is stripped.
std::optional<WorkflowStripMetadataStepContext> stripStep(const std::optional<StripMetadataOptions>& options,
                                                          bool appliesMetadataToOriginalFiles);

} // namespace WorkflowMetadataStepPlanning
} // namespace kestrum
