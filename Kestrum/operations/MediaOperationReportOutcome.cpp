#include "Kestrum/operations/MediaOperationReportOutcome.h"

#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"

#include <algorithm>

namespace kestrum {

namespace {

QString disconnectionCaseName(const MediaEndpointDisconnectionReason& reason)
{
    using K = MediaEndpointDisconnectionReason::Kind;
    switch (reason.kind()) {
    case K::notAuthorized:
        return QStringLiteral("notAuthorized");
    case K::rootUnavailable:
        return QStringLiteral("rootUnavailable");
    case K::networkUnavailable:
        return QStringLiteral("networkUnavailable");
    case K::serverUnavailable:
        return QStringLiteral("serverUnavailable");
    case K::permissionDenied:
        return QStringLiteral("permissionDenied");
    case K::unknown:
        break;
    }
    return QStringLiteral("unknown(\"%1\")").arg(reason.unknownText());
}

bool isAbout(const MediaEndpointOperationWarning& warning, const CullableRef& item)
{
    const auto* ref = warning.subject.cullable();
    return ref && *ref == item;
}

bool isAboutAny(const MediaEndpointOperationWarning& warning, const std::vector<CreateCullableRequestID>& requests)
{
    const auto* request = warning.subject.createRequest();
    return request && std::find(requests.begin(), requests.end(), *request) != requests.end();
}

// The outputs of a creation: the change signals first, then, when anything
// was created for the requests, those items and every output.
std::vector<MediaOperationOutput> creationOutputs(const CreateCullableResult& report,
                                                  const std::vector<CreatedCullable>& created,
                                                  const MediaEndpointID& destination)
{
    std::vector<MediaOperationOutput> outputs;
    if (!report.endpointChangeSignals.empty())
        outputs.push_back(MediaOperationOutput::endpointChangeSignals(destination, report.endpointChangeSignals));
    if (!created.empty()) {
        outputs.push_back(MediaOperationOutput::createdCullables(created));
        outputs.push_back(MediaOperationOutput::endpointOutputs(report.outputs));
    }
    return outputs;
}

MediaOperationReportOutcome readCreation(const CreateCullableResult& report,
                                         const std::vector<CreateCullableRequestID>& requests,
                                         const MediaEndpointID& destination, bool isWorkflowDelivery)
{
    const auto answers = [&](const CreateCullableRequestID& id) {
        return std::find(requests.begin(), requests.end(), id) != requests.end();
    };

    MediaOperationReportOutcome outcome;
    std::vector<CreatedCullable> created;
    for (const auto& item : report.created) {
        if (answers(item.requestID))
            created.push_back(item);
    }
    for (const auto& warning : report.warnings) {
        if (isAboutAny(warning, requests))
            outcome.warnings.push_back(warning);
    }
    outcome.outputs = creationOutputs(report, created, destination);

    const auto failure = std::find_if(report.failed.begin(), report.failed.end(),
                                      [&](const CreateCullableFailure& f) { return answers(f.requestID); });
    // A workflow delivery needs an item for every one of its requests; an
    // endpoint that answers one request twice does not make up for another.
    const auto answered = [&](const CreateCullableRequestID& id) {
        return std::any_of(created.begin(), created.end(), [&](const CreatedCullable& c) { return c.requestID == id; });
    };
    const bool createdEnough =
        isWorkflowDelivery ? std::all_of(requests.begin(), requests.end(), answered) : !created.empty();

    if (!isWorkflowDelivery && createdEnough) {
        outcome.status = MediaOperationStatus::success();
    } else if (failure != report.failed.end()) {
        outcome.status = MediaOperationStatus::failed(operationFailureText(failure->reason));
        if (!isWorkflowDelivery &&
            failure->reason.kind() == MediaEndpointOperationFailureReason::Kind::insufficientStorage) {
            outcome.allowsAutomaticRetry = false;
            outcome.interruption = MediaOperationInterruption::insufficientStorage(destination);
        }
    } else if (createdEnough) {
        outcome.status = MediaOperationStatus::success();
    } else if (!outcome.warnings.empty()) {
        outcome.status = MediaOperationStatus::skipped(operationWarningText(outcome.warnings.front().reason));
    } else {
        outcome.status = MediaOperationStatus::failed(
            isWorkflowDelivery ? QStringLiteral("Destination did not create every workflow output")
                               : QStringLiteral("Destination did not create item"));
    }
    return outcome;
}

} // namespace

QString operationFailureText(const MediaEndpointOperationFailureReason& reason)
{
    using K = MediaEndpointOperationFailureReason::Kind;
    switch (reason.kind()) {
    case K::unsupportedOperation:
    case K::conflict:
    case K::unknown:
        return reason.text();
    case K::endpointUnavailable:
        return QStringLiteral("The endpoint is unavailable: ") +
               (reason.disconnectionReason() ? disconnectionCaseName(*reason.disconnectionReason()) : QString());
    case K::wrongEndpoint:
        return QStringLiteral("The item does not belong to the source.");
    case K::notFound:
        return QStringLiteral("The source file could not be found.");
    case K::permissionDenied:
        return QStringLiteral("Vantrel does not have permission to access the file.");
    case K::insufficientStorage:
        return QStringLiteral("The destination does not have enough available storage.");
    }
    return reason.text();
}

QString operationWarningText(const MediaEndpointOperationWarningReason& reason)
{
    using K = MediaEndpointOperationWarningReason::Kind;
    switch (reason.kind()) {
    case K::skippedCollision:
        return reason.text();
    case K::adjustedNameForCollision:
        return reason.originalName() + QStringLiteral(" was saved as ") + reason.resolvedName() +
               QStringLiteral(" to avoid replacing an existing file.");
    case K::metadataOverlayPersistenceFailed:
        return QStringLiteral("The cullable was created, but its metadata overlay could not be saved: ") +
               reason.text();
    case K::nativeMetadataPersistenceFailed:
        return QStringLiteral("The metadata overlay was saved, but native metadata could not be updated: ") +
               (reason.failureReason() ? operationFailureText(*reason.failureReason()) : QString());
    }
    return reason.text();
}

MediaOperationReportOutcome readEndpointReport(const MediaEndpointOperationResult& report, const CullableRef& item,
                                               EndpointBackedStep step)
{
    MediaOperationReportOutcome outcome;
    for (const auto& warning : report.warnings) {
        if (isAbout(warning, item))
            outcome.warnings.push_back(warning);
    }
    const auto failure = std::find_if(report.failed.begin(), report.failed.end(),
                                      [&](const MediaEndpointOperationFailure& f) { return f.ref == item; });
    if (std::find(report.succeeded.begin(), report.succeeded.end(), item) != report.succeeded.end()) {
        outcome.status = MediaOperationStatus::success();
    } else if (failure != report.failed.end()) {
        outcome.status = MediaOperationStatus::failed(operationFailureText(failure->reason));
    } else if (!outcome.warnings.empty()) {
        outcome.status = MediaOperationStatus::skipped(operationWarningText(outcome.warnings.front().reason));
    } else {
        switch (step) {
        case EndpointBackedStep::updateMetadata:
            outcome.status = MediaOperationStatus::failed(QStringLiteral("Endpoint did not update metadata"));
            break;
        case EndpointBackedStep::updateEXIF:
            outcome.status = MediaOperationStatus::failed(QStringLiteral("Endpoint did not update EXIF"));
            break;
        case EndpointBackedStep::endpointOperation:
            outcome.status = MediaOperationStatus::failed(QStringLiteral("Endpoint did not perform operation"));
            break;
        }
    }
    return outcome;
}

MediaOperationReportOutcome readCreateReport(const CreateCullableResult& report, const CreateCullableRequestID& request,
                                             const MediaEndpointID& destination)
{
    return readCreation(report, {request}, destination, false);
}

MediaOperationReportOutcome readWorkflowCreateReport(const CreateCullableResult& report,
                                                     const std::vector<CreateCullableRequestID>& requests,
                                                     const MediaEndpointID& destination)
{
    return readCreation(report, requests, destination, true);
}

} // namespace kestrum
