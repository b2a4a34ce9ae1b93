#include "Kestrum/operations/MediaOperationResult.h"

#include <algorithm>

namespace kestrum {

MediaOperationResult::MediaOperationResult(QUuid id, QUuid operationID, CullableRef subject,
                                           MediaOperationStatus status, std::vector<MediaOperationOutput> outputs,
                                           std::vector<MediaEndpointOperationResult> endpointResults,
                                           std::vector<MediaEndpointOperationWarning> warnings,
                                           bool allowsAutomaticRetry, std::optional<QString> sourceFingerprint,
                                           std::optional<MediaOperationInterruption> interruption)
    : id_(id), operationID_(operationID), subject_(std::move(subject)), status_(std::move(status)),
      outputs_(std::move(outputs)), endpointResults_(std::move(endpointResults)), warnings_(std::move(warnings)),
      allowsAutomaticRetry_(allowsAutomaticRetry), sourceFingerprint_(std::move(sourceFingerprint)),
      interruption_(std::move(interruption))
{
}

MediaOperationResult MediaOperationResult::settled(QUuid operationID, CullableRef subject, MediaOperationStatus status,
                                                   bool allowsAutomaticRetry)
{
    return MediaOperationResult(QUuid::createUuid(), operationID, std::move(subject), std::move(status), {}, {}, {},
                                allowsAutomaticRetry, std::nullopt, std::nullopt);
}

MediaActivityStatus MediaOperationResult::activityStatus() const
{
    switch (status_.kind()) {
    case MediaOperationStatus::Kind::failed:
        return MediaActivityStatus::failed;
    case MediaOperationStatus::Kind::skipped:
        return MediaActivityStatus::skipped;
    case MediaOperationStatus::Kind::cancelled:
        return MediaActivityStatus::cancelled;
    case MediaOperationStatus::Kind::success:
        break;
    }
    const bool hasWarnings = !warnings_.empty() || std::any_of(endpointResults_.begin(), endpointResults_.end(),
                                                               [](const auto& r) { return !r.warnings.empty(); });
    return hasWarnings ? MediaActivityStatus::partialSuccess : MediaActivityStatus::success;
}

} // namespace kestrum
