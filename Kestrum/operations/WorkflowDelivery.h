#pragma once

// The delivery of a workflow item: one create request per materialised
// output, sent to the destination endpoint, and the judgement of its answer.
// A deferred embedded-JPEG extraction writes the JPEG straight into a
// filesystem destination instead.

#include "Kestrum/operations/MediaOperationRunner.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {

class CreateCullableRequest;
class MediaAssetSelection;
class MediaOperation;
class WorkflowCreateCullableStepContext;
struct CreateCullableRequestID;
struct CreateCullableResult;
struct MaterializedWorkflowOutput;
struct MediaEndpointID;
struct WorkflowOperationState;
struct XMPPayload;

namespace WorkflowDelivery {

using StepExecutionResult = MediaOperationRunner::StepExecutionResult;

// Builds the request of one output: its id text, the payload and creation
// date of the output's metadata track, the output itself.
using RequestBuilder = std::function<CreateCullableRequest(
    const QString& requestID, const std::optional<XMPPayload>& payload, const std::optional<QDateTime>& creationDate,
    const MaterializedWorkflowOutput& output)>;

// The operation's id in upper-case UUID text, "-", the output's index.
QString requestID(const MediaOperation& operation, std::size_t outputIndex);

// Delivers the materialised outputs of `state` (everything but a native
// move, which the caller handles before).
StepExecutionResult deliver(const WorkflowCreateCullableStepContext& context, const MediaOperation& operation,
                            const WorkflowOperationState& state,
                            const MediaOperationRunner::IsRunCancelled& isRunCancelled, std::stop_token stop,
                            const RequestBuilder& buildRequest);

// A delivery the destination carries out by moving the source item itself.
// `buildRequest` is called once, with the operation's id text, no payload
// and a placeholder output of the selection.
StepExecutionResult nativeMove(const WorkflowCreateCullableStepContext& context, const MediaAssetSelection& selection,
                               const MediaOperation& operation,
                               const MediaOperationRunner::IsRunCancelled& isRunCancelled, std::stop_token stop,
                               const RequestBuilder& buildRequest);

// Judges a destination's answer for the `expected` requests: change
// signals, the created items of those requests with every endpoint output,
// and the warnings about those requests, whatever the status; the status is
// the first failure of one of them, else success when all were created,
// else skipped with the first kept warning, else failed.
StepExecutionResult workflowCreateStepResult(const CreateCullableResult& result,
                                             const std::vector<CreateCullableRequestID>& expected,
                                             const MediaEndpointID& destinationID);

} // namespace WorkflowDelivery
} // namespace kestrum
