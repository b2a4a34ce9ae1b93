#include "Kestrum/operations/WorkflowDelivery.h"

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/MoveCullableRequest.h"
#include "Kestrum/endpoint/NativeCullableMoveDestination.h"
#include "Kestrum/endpoint/StagedCreationMediaEndpoint.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/WorkflowCreateCullableStepContext.h"
#include "Kestrum/operations/WorkflowFileSteps.h"
#include "Kestrum/workflow/WorkflowOperationState.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <algorithm>

namespace kestrum::WorkflowDelivery {

namespace {

const QString extractionNeedsOneRAW = QStringLiteral("Extract Embedded JPEG requires exactly one RAW source");

bool contains(const std::vector<CreateCullableRequestID>& ids, const CreateCullableRequestID& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The request with the processed file as the only asset taken and the
// files copied one after another.
CreateCullableRequest forExtractedJPEG(const CreateCullableRequest& request)
{
    return CreateCullableRequest(request.id(), request.localBaseURL(), request.localAssetURLs(),
                                 request.sourceFileOperation(), request.preferredBaseName(), request.destination(),
                                 request.additionalDestinations(), MediaAssetSelection::kind(MediaAssetKind::processed),
                                 request.collisionPolicy(), request.extensionCase(), request.xmpWritePolicy(),
                                 request.metadataPatch(), request.creationDate(), request.finderLabel(), false,
                                 request.protectedSources());
}

StepExecutionResult deliverExtractedJPEG(const StagedCreationMediaEndpoint& destination, const MediaOperation& operation,
                                         const std::vector<CreateCullableRequest>& requests,
                                         const std::vector<MaterializedWorkflowOutput>& outputs, std::stop_token stop)
{
    if (requests.size() != 1 || outputs.size() != 1)
        return StepExecutionResult::skipped(extractionNeedsOneRAW);
    const auto& assets = operation.subject().cullable().assets;
    const auto raw =
        std::find_if(assets.begin(), assets.end(), [](const MediaAsset& a) { return a.kind == MediaAssetKind::raw; });
    if (raw == assets.end() || !raw->fileExtension)
        return StepExecutionResult::skipped(extractionNeedsOneRAW);
    const QUrl rawFile = QUrl::fromLocalFile(outputs.front().localBaseURL.toLocalFile() + u'.' + *raw->fileExtension);
    const auto& details = operation.subject().details();
    const std::optional<CaptureTimestamp> captureTimestamp =
        details && details->exif ? details->exif->data.captureTimestamp() : std::nullopt;
    const CreateCullableRequest request = forExtractedJPEG(requests.front());
    const CreateCullableResult result = destination.createCullableStaged(
        request, MediaOperationRunner::embeddedJPEGProducer(rawFile, captureTimestamp, std::move(stop)));
    return workflowCreateStepResult(result, {request.id()}, destination.id());
}

} // namespace

QString requestID(const MediaOperation& operation, std::size_t outputIndex)
{
    return operation.id().toString(QUuid::WithoutBraces).toUpper() + u'-' + QString::number(outputIndex);
}

StepExecutionResult deliver(const WorkflowCreateCullableStepContext& context, const MediaOperation& operation,
                            const WorkflowOperationState& state,
                            const MediaOperationRunner::IsRunCancelled& isRunCancelled, std::stop_token stop,
                            const RequestBuilder& buildRequest)
{
    if (!state.materialized)
        return StepExecutionResult::failed(WorkflowFileSteps::notMaterializedMessage(), true);
    if (MediaOperationRunner::isCancelled(isRunCancelled, stop))
        return StepExecutionResult::cancelled();

    const std::vector<MaterializedWorkflowOutput>& outputs = state.materialized->outputs;
    std::vector<CreateCullableRequest> requests;
    requests.reserve(outputs.size());
    for (std::size_t index = 0; index < outputs.size(); ++index) {
        const MaterializedWorkflowOutput& output = outputs[index];
        const bool original = output.role == WorkflowOutputRole::originalFiles;
        requests.push_back(buildRequest(requestID(operation, index),
                                        original ? state.originalFilesMetadataPayload : state.effectiveMetadataPayload,
                                        original ? state.originalFilesCreationDate : state.creationDate, output));
    }
    if (requests.empty())
        return StepExecutionResult::skipped(QStringLiteral("Workflow source produced no outputs"));

    const auto& destination = context.destinationEndpoint();
    if (state.defersEmbeddedJPEGExtractionToDestination) {
        if (const auto* filesystem = dynamic_cast<const StagedCreationMediaEndpoint*>(destination.get()))
            return deliverExtractedJPEG(*filesystem, operation, requests, outputs, stop);
    }
    std::vector<CreateCullableRequestID> expected;
    for (const auto& request : requests)
        expected.push_back(request.id());
    const CreateCullableResult result = destination->createCullables(requests, stop);
    return workflowCreateStepResult(result, expected, destination->id());
}

StepExecutionResult nativeMove(const WorkflowCreateCullableStepContext& context, const MediaAssetSelection& selection,
                               const MediaOperation& operation,
                               const MediaOperationRunner::IsRunCancelled& isRunCancelled, std::stop_token stop,
                               const RequestBuilder& buildRequest)
{
    const auto& subject = operation.subject();
    const auto destination = adoptedInterface<NativeCullableMoveDestination>(context.destinationEndpoint());
    if (!destination || !destination->canMoveNatively(subject))
        return StepExecutionResult::failed(QStringLiteral("The destination cannot move this item directly"), true);
    if (MediaOperationRunner::isCancelled(isRunCancelled, stop))
        return StepExecutionResult::cancelled();

    const Cullable& cullable = subject.cullable();
    const QString baseName = cullable.baseName.value_or(QStringLiteral("item"));
    MaterializedWorkflowOutput placeholder;
    placeholder.localBaseURL = QUrl::fromLocalFile(QStringLiteral("/") + baseName);
    placeholder.assetSelection = selection;
    const auto& details = subject.details();
    std::optional<QDateTime> creationDate;
    if (details && details->exif)
        if (const auto timestamp = details->exif->data.captureTimestamp())
            creationDate = timestamp->date;
    const CreateCullableRequest request =
        buildRequest(operation.id().toString(QUuid::WithoutBraces).toUpper(), std::nullopt, creationDate, placeholder);
    const MoveCullableRequest move(request.id(), cullable, request.preferredBaseName().value_or(baseName),
                                   request.destination(), selection, request.collisionPolicy(),
                                   request.extensionCase());
    const CreateCullableResult result = destination->moveCullables({move}, subject, stop);
    return workflowCreateStepResult(result, {request.id()}, destination->id());
}

StepExecutionResult workflowCreateStepResult(const CreateCullableResult& result,
                                             const std::vector<CreateCullableRequestID>& expected,
                                             const MediaEndpointID& destinationID)
{
    StepExecutionResult step;
    if (!result.endpointChangeSignals.empty())
        step.outputs.push_back(
            MediaOperationOutput::endpointChangeSignals(destinationID, result.endpointChangeSignals));
    std::vector<CreatedCullable> created;
    for (const auto& entry : result.created)
        if (contains(expected, entry.requestID))
            created.push_back(entry);
    // Every request needs an item of its own: two items for one request do
    // not make up for another that got none.
    const bool everyRequestAnswered = std::all_of(expected.begin(), expected.end(), [&](const auto& id) {
        return std::any_of(created.begin(), created.end(), [&](const CreatedCullable& c) { return c.requestID == id; });
    });
    if (!created.empty()) {
        step.outputs.push_back(MediaOperationOutput::createdCullables(std::move(created)));
        step.outputs.push_back(MediaOperationOutput::endpointOutputs(result.outputs));
    }
    for (const auto& warning : result.warnings) {
        const CreateCullableRequestID* id = warning.subject.createRequest();
        if (id && contains(expected, *id))
            step.warnings.push_back(warning);
    }

    const auto failure = std::find_if(result.failed.begin(), result.failed.end(),
                                      [&](const CreateCullableFailure& f) { return contains(expected, f.requestID); });
    if (failure != result.failed.end())
        step.status = MediaOperationStatus::failed(MediaOperationRunner::failureMessage(failure->reason));
    else if (everyRequestAnswered)
        step.status = MediaOperationStatus::success();
    else if (!step.warnings.empty())
        step.status = MediaOperationStatus::skipped(MediaOperationRunner::warningMessage(step.warnings.front().reason));
    else
        step.status = MediaOperationStatus::failed(QStringLiteral("Destination did not create every workflow output"));
    return step;
}

} // namespace kestrum::WorkflowDelivery
