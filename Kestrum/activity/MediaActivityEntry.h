#pragma once

#include "Kestrum/activity/MediaActivityAction.h"
#include "Kestrum/activity/MediaActivityOutput.h"
#include "Kestrum/activity/MediaActivityStatus.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaResourceSnapshot.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace kestrum {

// One action on one item, with its outcome and outputs.
struct MediaActivityEntry {
    QUuid id;
    CullableRef cullable;
    MediaResourceSnapshot subject;
    std::vector<MediaResourceSnapshot> sourceResources;
    std::optional<QUuid> groupID;
    MediaActivityAction action;
    MediaActivityStatus status = MediaActivityStatus::success;
    QDateTime startedAt;
    QDateTime finishedAt;
    std::optional<QString> message;
    std::vector<MediaActivityOutput> outputs;

    friend bool operator==(const MediaActivityEntry&, const MediaActivityEntry&) = default;
};

} // namespace kestrum
