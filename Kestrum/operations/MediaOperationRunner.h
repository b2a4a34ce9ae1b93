#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/endpoint/MediaEndpointOperationWarning.h"
#include "Kestrum/operations/MediaOperationExecute.h"
#include "Kestrum/operations/MediaOperationInterruption.h"
#include "Kestrum/operations/MediaOperationOutput.h"
#include "Kestrum/operations/MediaOperationStatus.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {

class MediaOperation;
class MediaOperationResult;
class MediaOperationStep;
class CreateCullableStepContext;
class UpdateMetadataStepContext;
class UpdateEXIFStepContext;
class EndpointOperationStepContext;
class WorkflowCreateCullableStepContext;
struct WorkflowOperationState;
struct Cullable;
struct CullableDetails;
class CreateCullableRequest;
struct CullableRef;
struct CreateCullableResult;
struct CreateCullableRequestID;
struct MediaEndpointID;
class MediaEndpointOperationFailureReason;
class MediaEndpointOperationWarningReason;
struct CaptureTimestamp;
struct MaterializedIngestItem;
struct IngestRAWConversionResolution;
struct ProcessedImageEncoding;
struct MaterializedWorkflowOutput;
struct XMPPayload;
class MediaAssetSelection;
enum class MediaEndpointKind;

// Executes one operation: its steps one after the other, each handed to the
// handler for its context's case, their reports merged into the operation's
// one result. Keeps nothing between calls.
//
// Every handler blocks until its step is done, never throws and reports every
// problem through the status of its StepExecutionResult. `operation` is the
// operation as resolved at the start of execute(); `state` is the workflow
// state the operation's steps share (one at a time, so without a lock).
// `stop` is triggered when the operation's own task is cancelled;
// `isRunCancelled` answers whether the whole run was cancelled.
namespace MediaOperationRunner {

using IsRunCancelled = std::function<bool()>;

// The outcome of one step: the last seven fields of an operation result.
struct StepExecutionResult {
    MediaOperationStatus status = MediaOperationStatus::success();
    std::vector<MediaOperationOutput> outputs;
    std::vector<MediaEndpointOperationResult> endpointResults;
    std::vector<MediaEndpointOperationWarning> warnings;
    bool allowsAutomaticRetry = true;
    std::optional<QString> sourceFingerprint;
    std::optional<MediaOperationInterruption> interruption;

    // Nothing produced, retry allowed, no fingerprint, no interruption.
    static StepExecutionResult success() { return {}; }
    static StepExecutionResult cancelled() { return withStatus(MediaOperationStatus::cancelled()); }
    static StepExecutionResult failed(QString message, bool allowsAutomaticRetry)
    {
        auto result = withStatus(MediaOperationStatus::failed(std::move(message)));
        result.allowsAutomaticRetry = allowsAutomaticRetry;
        return result;
    }
    static StepExecutionResult skipped(QString message)
    {
        return withStatus(MediaOperationStatus::skipped(std::move(message)));
    }
    static StepExecutionResult withStatus(MediaOperationStatus status)
    {
        StepExecutionResult result;
        result.status = std::move(status);
        return result;
    }
};

using StepHandler = std::function<StepExecutionResult(const MediaOperationStep& step, const MediaOperation& operation,
                                                      WorkflowOperationState& state,
                                                      const IsRunCancelled& isRunCancelled, std::stop_token stop)>;

// Runs `operation` and returns its result; never throws. Fits
// MediaOperationExecute, the scheduler's way of running a node.
MediaOperationResult execute(const MediaOperation& operation, const IsRunCancelled& isRunCancelled,
                             std::stop_token stop);
// execute() in the form the scheduler takes.
MediaOperationExecute schedulerExecute();
// The same with another way of running each step (executeStep for the
// real one).
MediaOperationResult execute(const MediaOperation& operation, const IsRunCancelled& isRunCancelled,
                             std::stop_token stop, const StepHandler& handleStep);

// Hands the step to the handler for its context's case.
StepExecutionResult executeStep(const MediaOperationStep& step, const MediaOperation& operation,
                                WorkflowOperationState& state, const IsRunCancelled& isRunCancelled,
                                std::stop_token stop);

// Whether the operation should stop before its next piece of work: its
// task was cancelled, else the run answers that it was.
bool isCancelled(const IsRunCancelled& isRunCancelled, const std::stop_token& stop);

// Releases the materialised files of the workflow item, when there are
// any, and forgets them.
StepExecutionResult executeWorkflowCleanup(WorkflowOperationState& state);

// Ingest: creates the subject on the destination (cancellation checked
// once more before any work).
StepExecutionResult executeCreateCullable(const CreateCullableStepContext& context, const MediaOperation& operation,
                                          const IsRunCancelled& isRunCancelled, std::stop_token stop);

// Changes on the subject's own endpoint.
StepExecutionResult executeUpdateMetadata(const UpdateMetadataStepContext& context, const MediaOperation& operation,
                                          std::stop_token stop);
StepExecutionResult executeUpdateEXIF(const UpdateEXIFStepContext& context, const MediaOperation& operation,
                                      std::stop_token stop);
StepExecutionResult executeEndpointOperation(const EndpointOperationStepContext& context,
                                             const MediaOperation& operation, std::stop_token stop);

// The workflow step that delivers the item to its destination
// (MediaOperationRunnerWorkflowCreateCullable.cpp). The steps that change
// the item's local files are WorkflowFileSteps'.
StepExecutionResult executeWorkflowCreateCullable(const WorkflowCreateCullableStepContext& context,
                                                  const MediaOperation& operation, WorkflowOperationState& state,
                                                  const IsRunCancelled& isRunCancelled, std::stop_token stop);

// The delivery of a workflow item by the destination moving the source
// item itself, without local files (MediaOperationRunnerWorkflowCreateCullable.cpp).
StepExecutionResult executeNativeMove(const WorkflowCreateCullableStepContext& context,
                                      const MediaAssetSelection& nativeMoveSelection, const MediaOperation& operation,
                                      const IsRunCancelled& isRunCancelled, std::stop_token stop);
// The create request of one materialised workflow output: names,
// destinations and metadata patch rendered for the item from the
// context's templates.
CreateCullableRequest
makeWorkflowCreateRequest(const QString& requestID, const Cullable& cullable, const CullableRef& originalRef,
                          const std::optional<CullableDetails>& details, const std::optional<XMPPayload>& payload,
                          MediaEndpointKind sourceKind, const std::optional<QDateTime>& creationDate,
                          const MaterializedWorkflowOutput& output, const WorkflowCreateCullableStepContext& context);
// The outputs a workflow step works on: all of them, or all but the
// original files, in their order.
std::vector<MaterializedWorkflowOutput> selectWorkflowOutputs(const std::vector<MaterializedWorkflowOutput>& outputs,
                                                              bool includesOriginalFiles);
// Judges a destination's answer for the `expected` requests of a
// workflow delivery.
StepExecutionResult workflowCreateStepResult(const CreateCullableResult& result,
                                             const std::vector<CreateCullableRequestID>& expected,
                                             const MediaEndpointID& destinationID);

// The step result for one item of an endpoint's answer: success when the
// endpoint lists it as done, else failed with its first failure's text,
// else skipped with its first warning's text, else failed with
// `fallbackMessage`. The answer is kept whole; only the item's own
// warnings are passed on.
StepExecutionResult stepResult(const MediaEndpointOperationResult& result, const CullableRef& ref,
                               const QString& fallbackMessage);
// The step result for one create request of a destination's answer. A
// destination out of room stops the operation with an insufficient-
// storage interruption and no automatic retry.
StepExecutionResult createStepResult(const CreateCullableResult& result, const CreateCullableRequestID& requestID,
                                     const MediaEndpointID& destinationID);
QString failureMessage(const MediaEndpointOperationFailureReason& reason);
// A user-facing text of the runner, translated in its context.
QString translated(const char* text);
QString warningMessage(const MediaEndpointOperationWarningReason& reason);
// When `copies` is set, copies the item's XMP sidecar (its first xmp
// asset, when that is a local file that exists) to `targetBaseURL` plus
// the sidecar's own extension. Throws std::filesystem::filesystem_error
// when the copy fails.
void copyXMPSidecar(const Cullable& cullable, const QUrl& targetBaseURL, bool copies);
// Runs a release of local files, when there is one. A release never
// fails; one that throws anyway is logged and otherwise ignored.
void releaseLocalFiles(const std::function<void()>& cleanup);

// The create request of an ingest item: names and folder rendered from
// the context's templates for the item (its stored metadata with the
// snapshot merged in), the files of `handed`, and the metadata patch the
// new item gets (MediaOperationRunnerIngestCreateRequest.cpp).
CreateCullableRequest makeIngestCreateRequest(const MediaOperation& operation, const Cullable& cullable,
                                              const std::optional<CullableDetails>& details,
                                              const MaterializedIngestItem& handed,
                                              const CreateCullableStepContext& context);

// Ingest RAW processing (MediaOperationRunnerIngestRAW.cpp). Each makes
// the processed file in a temporary folder of its own and returns the
// item standing for it, whose cleanup removes that folder and then runs
// `materialized`'s cleanup. Both throw when the file cannot be made,
// having removed what they made.
MaterializedIngestItem extractIngestEmbeddedJPEG(const MaterializedIngestItem& materialized, const Cullable& cullable,
                                                 const std::optional<CaptureTimestamp>& captureTimestamp,
                                                 bool destinationIsPhotos, std::stop_token stop);
MaterializedIngestItem convertIngestRAW(const MaterializedIngestItem& materialized, const Cullable& cullable,
                                        const IngestRAWConversionResolution& resolution,
                                        const ProcessedImageEncoding& encoding, bool destinationIsPhotos,
                                        std::stop_token stop);
// Writes the embedded JPEG of `rawFileURL` beside the base path a
// filesystem destination gives it (base path + ".jpg"), stamped with the
// capture time. The producer throws on failure.
using BasePathProducer = std::function<void(const QString& basePath)>;
BasePathProducer embeddedJPEGProducer(QUrl rawFileURL, std::optional<CaptureTimestamp> captureTimestamp,
                                      std::stop_token stop);

} // namespace MediaOperationRunner

} // namespace kestrum
