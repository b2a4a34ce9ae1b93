#pragma once

// The bodies of the runner's workflow steps that change an item's local
// files and the metadata the operation carries: materialise, extract the
// embedded JPEG, convert to DNG, render, apply EXIF, apply IPTC and strip
// metadata. The runner calls them with the standard processing services and
// the operation's stop token; each never throws and reports every problem
// through its result's status.

#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/workflow/MaterializedWorkflowOutput.h"

#include <stop_token>
#include <vector>

namespace kestrum {

class MediaOperation;
class WorkflowApplyEXIFStepContext;
class WorkflowApplyIPTCStepContext;
class WorkflowConvertRawToDNGStepContext;
class WorkflowMaterializeStepContext;
class WorkflowRenderProcessedImageStepContext;
class WorkflowStripMetadataStepContext;
struct WorkflowOperationState;
struct WorkflowProcessingServices;
struct XMPPayload;

namespace WorkflowFileSteps {

using StepExecutionResult = MediaOperationRunner::StepExecutionResult;

// "Workflow source was not materialized".
QString notMaterializedMessage();

// What the item stores at its source: the payload of the subject's
// metadata, else the empty payload.
XMPPayload baselinePayload(const MediaOperation& operation);

StepExecutionResult materialize(const WorkflowMaterializeStepContext& context, const MediaOperation& operation,
                                WorkflowOperationState& state,
                                const MediaOperationRunner::IsRunCancelled& isRunCancelled, std::stop_token stop);
StepExecutionResult extractEmbeddedJPEG(const MediaOperation& operation, WorkflowOperationState& state,
                                        std::stop_token stop, const WorkflowProcessingServices& services);
StepExecutionResult convertRawToDNG(const WorkflowConvertRawToDNGStepContext& context, WorkflowOperationState& state,
                                    std::stop_token stop, const WorkflowProcessingServices& services);
StepExecutionResult renderProcessedImage(const WorkflowRenderProcessedImageStepContext& context,
                                         const MediaOperation& operation, WorkflowOperationState& state,
                                         std::stop_token stop, const WorkflowProcessingServices& services);
// The metadata writes below cannot be interrupted: `stop` is checked before
// each of them, and a step stopped there ends `cancelled` without recording
// its metadata in `state`.
StepExecutionResult applyEXIF(const WorkflowApplyEXIFStepContext& context, WorkflowOperationState& state,
                              std::stop_token stop, const WorkflowProcessingServices& services);
StepExecutionResult applyIPTC(const WorkflowApplyIPTCStepContext& context, const MediaOperation& operation,
                              WorkflowOperationState& state, std::stop_token stop,
                              const WorkflowProcessingServices& services);
StepExecutionResult stripMetadata(const WorkflowStripMetadataStepContext& context, const MediaOperation& operation,
                                  WorkflowOperationState& state, std::stop_token stop,
                                  const WorkflowProcessingServices& services);

// The outputs a metadata step works on: all of them with
// `includesOriginalFiles`, else those whose role is not `originalFiles`, in
// their order.
std::vector<MaterializedWorkflowOutput> selectWorkflowOutputs(const std::vector<MaterializedWorkflowOutput>& outputs,
                                                              bool includesOriginalFiles);

} // namespace WorkflowFileSteps
} // namespace kestrum
