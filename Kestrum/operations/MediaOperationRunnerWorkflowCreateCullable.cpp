#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/model/CreateCullableRequest.h"
#include "Kestrum/model/CullableDetails.h"
#include "Kestrum/model/MediaEndpoint.h"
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

// The requests of a workflow delivery: templates rendered for the subject
// with the item's stored metadata and the step's sequence settings.
WorkflowDelivery::RequestBuilder requestBuilder(const WorkflowCreateCullableStepContext& context,
                                                const MediaOperation& operation)
{
    const auto& subject = operation.subject();
    const auto& details = subject.details();
    TemplateSubject templateSubject;
    templateSubject.cullable = subject.cullable();
    templateSubject.xmpPayload = WorkflowFileSteps::baselinePayload(operation);
    if (details && details->exif)
        templateSubject.exif = details->exif->data;
    if (details && details->video)
        templateSubject.video = details->video->data;
    TemplateRenderOptions options;
    options.outputStyle = TemplateOutputStyle::path;
    options.asset = describedAsset(subject.cullable());
    options.missingValue = QStringLiteral("Unknown");
    options.replaceMissingDisplayValues = false;
    options.sessionVariables = context.sessionVariables();
    options.sequence = context.sequence();
    options.sequenceIndex = context.sequenceIndex();
    options.batchSize = context.batchSize();
    options.codeReplacements = context.codeReplacements();
    options.codeReplacementDelimiter = context.codeReplacementDelimiter();
    auto renderer = std::make_shared<const TemplateRenderer>();
    const CreateCullableRequestMapping::TemplateTextRendering render =
        [renderer, templateSubject = std::move(templateSubject), options = std::move(options)](const QString& text) {
            return renderer->render(text, templateSubject, options);
        };
    const MediaEndpointKind sourceKind =
        subject.sourceEndpoint() ? subject.sourceEndpoint()->kind() : MediaEndpointKind::filesystem;
    return [&context, &operation, render,
            sourceKind](const QString& requestID, const std::optional<XMPPayload>& payload,
                        const std::optional<QDateTime>& creationDate, const MaterializedWorkflowOutput& output) {
        const auto& subject = operation.subject();
        return CreateCullableRequestMapping::makeWorkflowCreateRequest(
            requestID, subject.cullable(), operation.workflowGraphOriginalRef(), payload, sourceKind, creationDate,
            output, context, render);
    };
}

} // namespace

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeWorkflowCreateCullable(const WorkflowCreateCullableStepContext& context,
                                                    const MediaOperation& operation, WorkflowOperationState& state,
                                                    const IsRunCancelled& isRunCancelled, std::stop_token stop)
{
    const auto build = requestBuilder(context, operation);
    if (const auto& selection = context.nativeMoveSelection())
        return WorkflowDelivery::nativeMove(context, *selection, operation, isRunCancelled, std::move(stop), build);
    return WorkflowDelivery::deliver(context, operation, state, isRunCancelled, std::move(stop), build);
}

} // namespace kestrum
