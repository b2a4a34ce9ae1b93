#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointOperationFailureReason.h"
#include "Kestrum/endpoint/MediaEndpointOperationWarningReason.h"
#include "Kestrum/model/MediaEndpointDisconnectionReason.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>

namespace kestrum {

QString MediaOperationRunner::translated(const char* text)
{
    return QCoreApplication::translate("MediaOperationRunner", text);
}

QString MediaOperationRunner::failureMessage(const MediaEndpointOperationFailureReason& reason)
{
    using Kind = MediaEndpointOperationFailureReason::Kind;
    switch (reason.kind()) {
    case Kind::unsupportedOperation:
    case Kind::conflict:
    case Kind::unknown:
        return reason.text();
    case Kind::endpointUnavailable:
        return MediaOperationRunner::translated("The endpoint is unavailable: ") +
               (reason.disconnectionReason() ? reason.disconnectionReason()->caseDescription() : QString());
    case Kind::wrongEndpoint:
        return MediaOperationRunner::translated("The item does not belong to the source.");
    case Kind::notFound:
        return MediaOperationRunner::translated("The source file could not be found.");
    case Kind::permissionDenied:
        return MediaOperationRunner::translated("Vantrel does not have permission to access the file.");
    case Kind::insufficientStorage:
        return MediaOperationRunner::translated("The destination does not have enough available storage.");
    }
    return reason.text();
}

QString MediaOperationRunner::warningMessage(const MediaEndpointOperationWarningReason& reason)
{
    using Kind = MediaEndpointOperationWarningReason::Kind;
    switch (reason.kind()) {
    case Kind::skippedCollision:
        return reason.text();
    case Kind::adjustedNameForCollision:
        return reason.originalName() + MediaOperationRunner::translated(" was saved as ") + reason.resolvedName() +
               MediaOperationRunner::translated(" to avoid replacing an existing file.");
    case Kind::metadataOverlayPersistenceFailed:
        return MediaOperationRunner::translated(
                   "The cullable was created, but its metadata overlay could not be saved: ") +
               reason.text();
    case Kind::nativeMetadataPersistenceFailed:
        return MediaOperationRunner::translated(
                   "The metadata overlay was saved, but native metadata could not be updated: ") +
               (reason.failureReason() ? failureMessage(*reason.failureReason()) : QString());
    }
    return reason.text();
}

MediaOperationRunner::StepExecutionResult MediaOperationRunner::stepResult(const MediaEndpointOperationResult& result,
                                                                           const CullableRef& ref,
                                                                           const QString& fallbackMessage)
{
    StepExecutionResult step;
    step.endpointResults.push_back(result);
    for (const auto& warning : result.warnings) {
        const auto* about = warning.subject.cullable();
        if (about && *about == ref)
            step.warnings.push_back(warning);
    }

    const bool succeeded = std::find(result.succeeded.begin(), result.succeeded.end(), ref) != result.succeeded.end();
    const auto failure =
        std::find_if(result.failed.begin(), result.failed.end(), [&](const auto& entry) { return entry.ref == ref; });
    if (succeeded)
        step.status = MediaOperationStatus::success();
    else if (failure != result.failed.end())
        step.status = MediaOperationStatus::failed(failureMessage(failure->reason));
    else if (!step.warnings.empty())
        step.status = MediaOperationStatus::skipped(warningMessage(step.warnings.front().reason));
    else
        step.status = MediaOperationStatus::failed(fallbackMessage);
    return step;
}

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::createStepResult(const CreateCullableResult& result, const CreateCullableRequestID& requestID,
                                       const MediaEndpointID& destinationID)
{
    StepExecutionResult step;
    if (!result.endpointChangeSignals.empty())
        step.outputs.push_back(
            MediaOperationOutput::endpointChangeSignals(destinationID, result.endpointChangeSignals));

    std::vector<CreatedCullable> created;
    for (const auto& entry : result.created)
        if (entry.requestID == requestID)
            created.push_back(entry);
    for (const auto& warning : result.warnings) {
        const auto* about = warning.subject.createRequest();
        if (about && *about == requestID)
            step.warnings.push_back(warning);
    }

    if (!created.empty()) {
        step.outputs.push_back(MediaOperationOutput::createdCullables(std::move(created)));
        step.outputs.push_back(MediaOperationOutput::endpointOutputs(result.outputs));
        step.status = MediaOperationStatus::success();
        return step;
    }
    const auto failure = std::find_if(result.failed.begin(), result.failed.end(),
                                      [&](const auto& entry) { return entry.requestID == requestID; });
    if (failure != result.failed.end()) {
        step.status = MediaOperationStatus::failed(failureMessage(failure->reason));
        if (failure->reason.kind() == MediaEndpointOperationFailureReason::Kind::insufficientStorage) {
            step.allowsAutomaticRetry = false;
            step.interruption = MediaOperationInterruption::insufficientStorage(destinationID);
        }
        return step;
    }
    if (!step.warnings.empty()) {
        step.status = MediaOperationStatus::skipped(warningMessage(step.warnings.front().reason));
        return step;
    }
    step.status = MediaOperationStatus::failed(MediaOperationRunner::translated("Destination did not create item"));
    return step;
}

void MediaOperationRunner::copyXMPSidecar(const Cullable& cullable, const QUrl& targetBaseURL, bool copies)
{
    const auto sidecar = std::find_if(cullable.assets.begin(), cullable.assets.end(),
                                      [](const MediaAsset& asset) { return asset.kind == MediaAssetKind::xmp; });
    if (sidecar == cullable.assets.end() || !copies)
        return;
    const QUrl url(sidecar->ref.rawValue, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    QString target = targetBaseURL.toLocalFile();
    if (!info.suffix().isEmpty())
        target += QLatin1Char('.') + info.suffix();
    std::filesystem::copy_file(std::filesystem::path(QFile::encodeName(path).toStdString()),
                               std::filesystem::path(QFile::encodeName(target).toStdString()));
}

} // namespace kestrum
