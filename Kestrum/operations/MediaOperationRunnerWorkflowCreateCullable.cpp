#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/operations/CreateCullableRequestMapping.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/WorkflowCreateCullableStepContext.h"
#include "Kestrum/operations/WorkflowDelivery.h"
#include "Kestrum/operations/WorkflowFileSteps.h"
#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateRenderer.h"
#include "Kestrum/templates/TemplateSubject.h"
#include "Kestrum/workflow/MaterializedWorkflowOutput.h"
#include "Kestrum/workflow/WorkflowOperationState.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <memory>

namespace kestrum {

namespace {

// The asset a template describes: the first that is not a sidecar, else the
// first.
std::optional<MediaAsset> describedAsset(const Cullable& cullable)
{
    for (const MediaAsset& asset : cullable.assets)
        if (!isSidecarKind(asset.kind))
            return asset;
    if (!cullable.assets.empty())
        return cullable.assets.front();
    return std::nullopt;
}

// The requests of a workflow delivery, for the subject of `operation`.
WorkflowDelivery::RequestBuilder requestBuilder(const WorkflowCreateCullableStepContext& context,
                                                const MediaOperation& operation)
{
    const auto& subject = operation.subject();
    const MediaEndpointKind sourceKind =
        subject.sourceEndpoint() ? subject.sourceEndpoint()->kind() : MediaEndpointKind::filesystem;
    return [&context, &operation, sourceKind](const QString& requestID, const std::optional<XMPPayload>& payload,
                                              const std::optional<QDateTime>& creationDate,
                                              const MaterializedWorkflowOutput& output) {
        const auto& subject = operation.subject();
        return MediaOperationRunner::makeWorkflowCreateRequest(requestID, subject.cullable(),
                                                               operation.workflowGraphOriginalRef(), subject.details(),
                                                               payload, sourceKind, creationDate, output, context);
    };
}

} // namespace

CreateCullableRequest MediaOperationRunner::makeWorkflowCreateRequest(
    const QString& requestID, const Cullable& cullable, const CullableRef& originalRef,
    const std::optional<CullableDetails>& details, const std::optional<XMPPayload>& payload,
    MediaEndpointKind sourceKind, const std::optional<QDateTime>& creationDate,
    const MaterializedWorkflowOutput& output, const WorkflowCreateCullableStepContext& context)
{
    // Templates see the item with its stored metadata and the step's
    // sequence settings.
    TemplateSubject templateSubject;
    templateSubject.cullable = cullable;
    templateSubject.xmpPayload = details && details->metadata ? details->metadata->payload : XMPPayload{};
    if (details && details->exif)
        templateSubject.exif = details->exif->data;
    if (details && details->video)
        templateSubject.video = details->video->data;
    TemplateRenderOptions options;
    options.outputStyle = TemplateOutputStyle::path;
    options.asset = describedAsset(cullable);
    options.missingValue = QStringLiteral("Unknown");
    options.replaceMissingDisplayValues = false;
    options.sessionVariables = context.sessionVariables();
    options.sequence = context.sequence();
    options.sequenceIndex = context.sequenceIndex();
    options.batchSize = context.batchSize();
    options.codeReplacements = context.codeReplacements();
    options.codeReplacementDelimiter = context.codeReplacementDelimiter();
    const TemplateRenderer renderer;
    const CreateCullableRequestMapping::TemplateTextRendering render = [&](const QString& text) {
        return renderer.render(text, templateSubject, options);
    };
    return CreateCullableRequestMapping::makeWorkflowCreateRequest(requestID, cullable, originalRef, payload,
                                                                   sourceKind, creationDate, output, context, render);
}

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeNativeMove(const WorkflowCreateCullableStepContext& context,
                                        const MediaAssetSelection& nativeMoveSelection, const MediaOperation& operation,
                                        const IsRunCancelled& isRunCancelled, std::stop_token stop)
{
    return WorkflowDelivery::nativeMove(context, nativeMoveSelection, operation, isRunCancelled, std::move(stop),
                                        requestBuilder(context, operation));
}

std::vector<MaterializedWorkflowOutput>
MediaOperationRunner::selectWorkflowOutputs(const std::vector<MaterializedWorkflowOutput>& outputs,
                                            bool includesOriginalFiles)
{
    return WorkflowFileSteps::selectWorkflowOutputs(outputs, includesOriginalFiles);
}

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::workflowCreateStepResult(const CreateCullableResult& result,
                                               const std::vector<CreateCullableRequestID>& expected,
                                               const MediaEndpointID& destinationID)
{
    return WorkflowDelivery::workflowCreateStepResult(result, expected, destinationID);
}

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeWorkflowCreateCullable(const WorkflowCreateCullableStepContext& context,
                                                    const MediaOperation& operation, WorkflowOperationState& state,
                                                    const IsRunCancelled& isRunCancelled, std::stop_token stop)
{
    if (const auto& selection = context.nativeMoveSelection())
        return executeNativeMove(context, *selection, operation, isRunCancelled, std::move(stop));
    return WorkflowDelivery::deliver(context, operation, state, isRunCancelled, std::move(stop),
                                     requestBuilder(context, operation));
}

} // namespace kestrum
