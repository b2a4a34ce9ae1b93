#include "Kestrum/operations/WorkflowFileSteps.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/WorkflowApplyEXIFStepContext.h"
#include "Kestrum/operations/WorkflowApplyIPTCStepContext.h"
#include "Kestrum/operations/WorkflowConvertRawToDNGStepContext.h"
#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "Kestrum/operations/WorkflowMetadataTracks.h"
#include "Kestrum/operations/WorkflowRenderProcessedImageStepContext.h"
#include "Kestrum/operations/WorkflowSourceMaterialization.h"
#include "Kestrum/operations/WorkflowStripMetadataStepContext.h"
#include "Kestrum/workflow/ProcessedImageRenderPlan.h"
#include "Kestrum/workflow/WorkflowOperationState.h"
#include "Kestrum/workflow/WorkflowProcessingServices.h"
#include "Kestrum/xmp/XMPPayload.h"

namespace kestrum::WorkflowFileSteps {

namespace {

StepExecutionResult notMaterialized()
{
    return StepExecutionResult::failed(notMaterializedMessage(), true);
}

QString currentErrorDescription()
{
    return errorDescription(std::current_exception());
}

std::optional<CaptureTimestamp> captureTimestampOf(const MediaOperation& operation)
{
    const auto& details = operation.subject().details();
    if (!details || !details->exif)
        return std::nullopt;
    return details->exif->data.captureTimestamp();
}

} // namespace

QString notMaterializedMessage()
{
    return QStringLiteral("Workflow source was not materialized");
}

XMPPayload baselinePayload(const MediaOperation& operation)
{
    const auto& details = operation.subject().details();
    if (details && details->metadata)
        return details->metadata->payload;
    return XMPPayload{};
}

std::vector<MaterializedWorkflowOutput> selectWorkflowOutputs(const std::vector<MaterializedWorkflowOutput>& outputs,
                                                              bool includesOriginalFiles)
{
    if (includesOriginalFiles)
        return outputs;
    std::vector<MaterializedWorkflowOutput> selected;
    for (const auto& output : outputs)
        if (output.role != WorkflowOutputRole::originalFiles)
            selected.push_back(output);
    return selected;
}

StepExecutionResult materialize(const WorkflowMaterializeStepContext& context, const MediaOperation& operation,
                                WorkflowOperationState& state,
                                const MediaOperationRunner::IsRunCancelled& isRunCancelled, std::stop_token stop)
{
    if (MediaOperationRunner::isCancelled(isRunCancelled, stop))
        return StepExecutionResult::cancelled();
    try {
        MaterializedWorkflowItem item = materializeWorkflowSource(context, operation.subject().cullable(),
                                                                  operation.subject().sourceEndpoint(), stop);
        // A previous item is let go without running its cleanup.
        state.materialized = std::move(item);
    } catch (...) {
        return StepExecutionResult::skipped(QStringLiteral("Failed to materialize source: ") +
                                            currentErrorDescription());
    }
    return StepExecutionResult::success();
}

StepExecutionResult extractEmbeddedJPEG(const MediaOperation& operation, WorkflowOperationState& state,
                                        std::stop_token stop, const WorkflowProcessingServices& services)
{
    if (!state.materialized)
        return notMaterialized();
    if (state.materialized->usesReadOnlySourceFiles) {
        // The source's own files stay untouched: the delivery extracts
        // straight into the destination.
        state.defersEmbeddedJPEGExtractionToDestination = true;
        return StepExecutionResult::success();
    }
    try {
        services.extractEmbeddedJPEGs(state.materialized->outputs, captureTimestampOf(operation), stop);
    } catch (...) {
        return StepExecutionResult::skipped(currentErrorDescription());
    }
    return StepExecutionResult::success();
}

StepExecutionResult convertRawToDNG(const WorkflowConvertRawToDNGStepContext& context, WorkflowOperationState& state,
                                    std::stop_token stop, const WorkflowProcessingServices& services)
{
    if (!state.materialized)
        return notMaterialized();
    try {
        services.convertRawAssetsToDNG(context.config(), state.materialized->outputs, context.extensionCase(), stop);
    } catch (const CancellationError&) {
        return StepExecutionResult::cancelled();
    } catch (...) {
        return StepExecutionResult::failed(currentErrorDescription(), true);
    }
    return StepExecutionResult::success();
}

StepExecutionResult renderProcessedImage(const WorkflowRenderProcessedImageStepContext& context,
                                         const MediaOperation& operation, WorkflowOperationState& state,
                                         std::stop_token stop, const WorkflowProcessingServices& services)
{
    if (!state.materialized)
        return notMaterialized();
    try {
        services.renderProcessedImages(context.plan(), selectWorkflowOutputs(state.materialized->outputs, false),
                                       operation.subject().details(), stop);
    } catch (...) {
        return StepExecutionResult::failed(currentErrorDescription(), true);
    }
    if (context.plan().appliesSavedCrop)
        state.markSavedCropApplied();
    return StepExecutionResult::success();
}

StepExecutionResult applyEXIF(const WorkflowApplyEXIFStepContext& context, WorkflowOperationState& state,
                              std::stop_token stop, const WorkflowProcessingServices& services)
{
    if (!state.materialized)
        return notMaterialized();
    if (stop.stop_requested())
        return StepExecutionResult::cancelled();
    try {
        services.applyEXIFPatchToOutputs(
            context.patch(), selectWorkflowOutputs(state.materialized->outputs, context.appliesToOriginalFiles()));
    } catch (...) {
        return StepExecutionResult::failed(currentErrorDescription(), true);
    }
    WorkflowMetadataTracks::of(state).afterEXIF(context).storeIn(state);
    return StepExecutionResult::success();
}

StepExecutionResult applyIPTC(const WorkflowApplyIPTCStepContext& context, const MediaOperation& operation,
                              WorkflowOperationState& state, std::stop_token stop,
                              const WorkflowProcessingServices& services)
{
    if (!state.materialized)
        return notMaterialized();
    const WorkflowMetadataTracks tracks =
        WorkflowMetadataTracks::of(state).afterIPTC(context, baselinePayload(operation));
    if (context.writesToMaterializedFiles()) {
        if (stop.stop_requested())
            return StepExecutionResult::cancelled();
        try {
            services.writeMetadataPayloadToOutputs(*tracks.effectiveMetadataPayload, context.writePolicy(),
                                                   selectWorkflowOutputs(state.materialized->outputs, false));
            if (context.appliesToOriginalFiles()) {
                if (stop.stop_requested())
                    return StepExecutionResult::cancelled();
                std::vector<MaterializedWorkflowOutput> originals;
                for (const auto& output : state.materialized->outputs)
                    if (output.role == WorkflowOutputRole::originalFiles)
                        originals.push_back(output);
                services.writeMetadataPayloadToOutputs(*tracks.originalFilesMetadataPayload, context.writePolicy(),
                                                       originals);
            }
        } catch (...) {
            return StepExecutionResult::failed(currentErrorDescription(), true);
        }
    }
    tracks.storeIn(state);
    return StepExecutionResult::success();
}

StepExecutionResult stripMetadata(const WorkflowStripMetadataStepContext& context, const MediaOperation& operation,
                                  WorkflowOperationState& state, std::stop_token stop,
                                  const WorkflowProcessingServices& services)
{
    if (!state.materialized)
        return notMaterialized();
    if (stop.stop_requested())
        return StepExecutionResult::cancelled();
    bool stripped = false;
    try {
        stripped = services.stripMetadataFromOutputs(
            context.options(), selectWorkflowOutputs(state.materialized->outputs, context.appliesToOriginalFiles()));
    } catch (...) {
        return StepExecutionResult::failed(currentErrorDescription(), true);
    }
    if (stripped)
        WorkflowMetadataTracks::of(state).afterStrip(context, baselinePayload(operation)).storeIn(state);
    return StepExecutionResult::success();
}

} // namespace kestrum::WorkflowFileSteps
