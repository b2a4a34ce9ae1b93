#include "Kestrum/operations/MediaOperationSchedulerUpdate.h"

namespace kestrum {

MediaOperationSchedulerUpdate MediaOperationSchedulerUpdate::runSubmitted(ScheduledMediaOperationRunSnapshot snapshot)
{
    MediaOperationSchedulerUpdate update(Kind::runSubmitted, snapshot.id);
    update.snapshot_ = std::move(snapshot);
    return update;
}

MediaOperationSchedulerUpdate MediaOperationSchedulerUpdate::runUpdated(ScheduledMediaOperationRunSnapshot snapshot)
{
    MediaOperationSchedulerUpdate update(Kind::runUpdated, snapshot.id);
    update.snapshot_ = std::move(snapshot);
    return update;
}

MediaOperationSchedulerUpdate MediaOperationSchedulerUpdate::runFinished(ScheduledMediaOperationRunSnapshot snapshot)
{
    MediaOperationSchedulerUpdate update(Kind::runFinished, snapshot.id);
    update.snapshot_ = std::move(snapshot);
    return update;
}

MediaOperationSchedulerUpdate MediaOperationSchedulerUpdate::operationStarted(QUuid runID, QUuid operationID)
{
    MediaOperationSchedulerUpdate update(Kind::operationStarted, runID);
    update.operationID_ = operationID;
    return update;
}

MediaOperationSchedulerUpdate MediaOperationSchedulerUpdate::operationFinished(QUuid runID, MediaOperationResult result)
{
    MediaOperationSchedulerUpdate update(Kind::operationFinished, runID);
    update.operationID_ = result.operationID();
    update.result_ = std::move(result);
    return update;
}

} // namespace kestrum
