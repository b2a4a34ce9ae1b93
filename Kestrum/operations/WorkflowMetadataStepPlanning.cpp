#include "Kestrum/operations/WorkflowMetadataStepPlanning.h"

namespace kestrum::WorkflowMetadataStepPlanning {

std::optional<WorkflowApplyEXIFStepContext> exifStep(const std::optional<EXIFPatch>& itemPatch,
                                                     const std::optional<EXIFPatch>& workflowPatch,
                                                     bool appliesMetadataToOriginalFiles)
{
    const auto& patch = itemPatch ? itemPatch : workflowPatch;
    if (!patch || patch->isEmpty())
        return std::nullopt;
    return WorkflowApplyEXIFStepContext(*patch, appliesMetadataToOriginalFiles);
}

std::optional<WorkflowApplyIPTCStepContext> iptcStep(const std::optional<XMPPayload>& templatePayload,
                                                     const XMPWritePolicy& writePolicy,
                                                     MediaEndpointKind destinationKind,
                                                     bool appliesMetadataToOriginalFiles)
{
    if (!templatePayload)
        return std::nullopt;
    return WorkflowApplyIPTCStepContext(*templatePayload, writePolicy,
                                        destinationKind != MediaEndpointKind::applePhotos,
                                        appliesMetadataToOriginalFiles);
}

std::optional<WorkflowStripMetadataStepContext> stripStep(const std::optional<StripMetadataOptions>& options,
                                                          bool appliesMetadataToOriginalFiles)
{
    if (!options || options->isEmpty())
        return std::nullopt;
    return WorkflowStripMetadataStepContext(*options, appliesMetadataToOriginalFiles);
}

} // namespace kestrum::WorkflowMetadataStepPlanning
