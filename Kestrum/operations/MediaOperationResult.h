#pragma once

#include "Kestrum/activity/MediaActivityStatus.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/endpoint/MediaEndpointOperationWarning.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/operations/MediaOperationInterruption.h"
#include "Kestrum/operations/MediaOperationOutput.h"
#include "Kestrum/operations/MediaOperationStatus.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace kestrum {

// The outcome of one attempt at one operation. Identified by `id` (new for
// every result); never compared as a whole.
//
// Every producer keeps: an interruption only with `failed` and no automatic
// retry; a fingerprint only with `success`; `cancelled` and `skipped` always
// allow automatic retry.
class MediaOperationResult {
public:
    MediaOperationResult(QUuid id, QUuid operationID, CullableRef subject, MediaOperationStatus status,
                         std::vector<MediaOperationOutput> outputs,
                         std::vector<MediaEndpointOperationResult> endpointResults,
                         std::vector<MediaEndpointOperationWarning> warnings, bool allowsAutomaticRetry,
                         std::optional<QString> sourceFingerprint,
                         std::optional<MediaOperationInterruption> interruption);

    // A result the scheduler makes for a node it settles without running
    // it: fresh id, nothing produced, no fingerprint, no interruption.
    static MediaOperationResult settled(QUuid operationID, CullableRef subject, MediaOperationStatus status,
                                        bool allowsAutomaticRetry);

    const QUuid& id() const { return id_; }
    const QUuid& operationID() const { return operationID_; }
    const CullableRef& subject() const { return subject_; }
    const MediaOperationStatus& status() const { return status_; }
    const std::vector<MediaOperationOutput>& outputs() const { return outputs_; }
    const std::vector<MediaEndpointOperationResult>& endpointResults() const { return endpointResults_; }
    const std::vector<MediaEndpointOperationWarning>& warnings() const { return warnings_; }
    bool allowsAutomaticRetry() const { return allowsAutomaticRetry_; }
    const std::optional<QString>& sourceFingerprint() const { return sourceFingerprint_; }
    const std::optional<MediaOperationInterruption>& interruption() const { return interruption_; }

    // The activity status: `failed`, `skipped` and `cancelled` as they are;
    // `success` is `partialSuccess` when the result or any of its endpoint
    // results carries a warning.
    MediaActivityStatus activityStatus() const;

private:
    QUuid id_;
    QUuid operationID_;
    CullableRef subject_;
    MediaOperationStatus status_;
    std::vector<MediaOperationOutput> outputs_;
    std::vector<MediaEndpointOperationResult> endpointResults_;
    std::vector<MediaEndpointOperationWarning> warnings_;
    bool allowsAutomaticRetry_;
    std::optional<QString> sourceFingerprint_;
    std::optional<MediaOperationInterruption> interruption_;
};

} // namespace kestrum
