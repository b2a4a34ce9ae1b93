#pragma once

#include "Kestrum/operations/MediaOperationResult.h"
#include "Kestrum/operations/ScheduledMediaOperationRunSnapshot.h"

#include <QUuid>

#include <optional>

namespace kestrum {

// One update of a scheduler: a run's snapshot (`runSubmitted`, `runUpdated`,
// `runFinished`), an operation that started (by the operation's id), or an
// operation's final result.
class MediaOperationSchedulerUpdate {
public:
    enum class Kind { runSubmitted, runUpdated, runFinished, operationStarted, operationFinished };

    static MediaOperationSchedulerUpdate runSubmitted(ScheduledMediaOperationRunSnapshot snapshot);
    static MediaOperationSchedulerUpdate runUpdated(ScheduledMediaOperationRunSnapshot snapshot);
    static MediaOperationSchedulerUpdate runFinished(ScheduledMediaOperationRunSnapshot snapshot);
    static MediaOperationSchedulerUpdate operationStarted(QUuid runID, QUuid operationID);
    static MediaOperationSchedulerUpdate operationFinished(QUuid runID, MediaOperationResult result);

    Kind kind() const { return kind_; }
    // The run the update is about.
    const QUuid& runID() const { return runID_; }
    // The snapshot of the three run updates.
    const std::optional<ScheduledMediaOperationRunSnapshot>& snapshot() const { return snapshot_; }
    // The operation of `operationStarted` and `operationFinished`.
    const QUuid& operationID() const { return operationID_; }
    // The result of `operationFinished`.
    const std::optional<MediaOperationResult>& result() const { return result_; }

private:
    MediaOperationSchedulerUpdate(Kind kind, QUuid runID) : kind_(kind), runID_(runID) {}

    Kind kind_;
    QUuid runID_;
    QUuid operationID_;
    std::optional<ScheduledMediaOperationRunSnapshot> snapshot_;
    std::optional<MediaOperationResult> result_;
};

} // namespace kestrum
