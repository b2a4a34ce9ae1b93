#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationWarning.h"
#include "Kestrum/model/CreateCullableRequestID.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointID.h"
#include "Kestrum/operations/MediaOperationInterruption.h"
#include "Kestrum/operations/MediaOperationOutput.h"
#include "Kestrum/operations/MediaOperationStatus.h"

#include <optional>
#include <vector>

namespace kestrum {

class MediaEndpointOperationFailureReason;
class MediaEndpointOperationWarningReason;
struct CreateCullableResult;
struct MediaEndpointOperationResult;

// What an endpoint's report means for one step of an operation: its
// status, the warnings about the step's item or requests, whether the
// scheduler may retry, an interruption, and what a creation produced.
struct MediaOperationReportOutcome {
    MediaOperationStatus status = MediaOperationStatus::success();
    std::vector<MediaEndpointOperationWarning> warnings;
    bool allowsAutomaticRetry = true;
    std::optional<MediaOperationInterruption> interruption;
    std::vector<MediaOperationOutput> outputs;
};

// The sentence an operation result gives for an endpoint's failure reason.
QString operationFailureText(const MediaEndpointOperationFailureReason& reason);
// The sentence an operation result gives for an endpoint's warning.
QString operationWarningText(const MediaEndpointOperationWarningReason& reason);

// The steps whose work is one endpoint call about the subject item.
enum class EndpointBackedStep { updateMetadata, updateEXIF, endpointOperation };

// The outcome of an endpoint-backed step, read for the subject item only:
// succeeded, else its first failure, else its first warning (skipped), else
// the step's own failure sentence.
MediaOperationReportOutcome readEndpointReport(const MediaEndpointOperationResult& report, const CullableRef& item,
                                               EndpointBackedStep step);

// The outcome of an ingest creation for its one request. A failure for lack
// of storage also interrupts the run for `destination` and forbids retry.
MediaOperationReportOutcome readCreateReport(const CreateCullableResult& report, const CreateCullableRequestID& request,
                                             const MediaEndpointID& destination);

// The outcome of a workflow delivery for its requests: any failure first,
// then success when every request has an item, then the first warning,
// else failure. Created items are reported whatever the status.
MediaOperationReportOutcome readWorkflowCreateReport(const CreateCullableResult& report,
                                                     const std::vector<CreateCullableRequestID>& requests,
                                                     const MediaEndpointID& destination);

} // namespace kestrum
