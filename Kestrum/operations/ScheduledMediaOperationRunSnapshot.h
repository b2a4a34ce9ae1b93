#pragma once

#include "Kestrum/activity/MediaActivityProgress.h"
#include "Kestrum/activity/MediaActivityStatus.h"
#include "Kestrum/operations/MediaOperationRunBlocker.h"

#include <QString>
#include <QUuid>

#include <vector>

namespace kestrum {

// A run as it stood when an update was sent: `running` until it finished,
// then its final status; its progress over its nodes, what blocks it and
// whether it is suspended.
struct ScheduledMediaOperationRunSnapshot {
    QUuid id;
    QString title;
    MediaActivityStatus status = MediaActivityStatus::running;
    MediaActivityProgress progress;
    std::vector<MediaOperationRunBlocker> blockers;
    bool isSuspended = false;

    friend bool operator==(const ScheduledMediaOperationRunSnapshot&,
                           const ScheduledMediaOperationRunSnapshot&) = default;
};

} // namespace kestrum
