#pragma once

#include "Kestrum/activity/MediaActivityGroupKind.h"
#include "Kestrum/activity/MediaActivityProgress.h"
#include "Kestrum/activity/MediaActivityStatus.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrum {

// One run in the activity log.
struct MediaActivityGroup {
    QUuid id;
    MediaActivityGroupKind kind = MediaActivityGroupKind::ingest;
    QString title;
    QDateTime startedAt;
    std::optional<QDateTime> finishedAt;
    MediaActivityStatus status = MediaActivityStatus::running;
    std::optional<MediaActivityProgress> progress;
    std::optional<QString> message;

    friend bool operator==(const MediaActivityGroup&, const MediaActivityGroup&) = default;
};

} // namespace kestrum
