#include "Kestrum/activity/MediaActivityLog.h"

namespace kestrum {

MediaActivityGroup* MediaActivityLog::findGroup(const QUuid& id)
{
    for (auto& group : groups_) {
        if (group.id == id)
            return &group;
    }
    return nullptr;
}

void MediaActivityLog::upsertGroup(const MediaActivityGroup& group)
{
    std::lock_guard lock(mutex_);
    if (auto* existing = findGroup(group.id)) {
        auto replacement = group;
        replacement.startedAt = existing->startedAt;
        if (!replacement.message)
            replacement.message = existing->message;
        *existing = std::move(replacement);
        return;
    }
    groups_.push_back(group);
}

void MediaActivityLog::updateGroupProgress(const QUuid& groupID, const MediaActivityProgress& progress)
{
    std::lock_guard lock(mutex_);
    if (auto* group = findGroup(groupID))
        group->progress = progress;
}

void MediaActivityLog::finishGroup(const QUuid& groupID, MediaActivityStatus status,
                                   const std::optional<QString>& message)
{
    std::lock_guard lock(mutex_);
    if (auto* group = findGroup(groupID)) {
        group->finishedAt = QDateTime::currentDateTimeUtc();
        group->status = status;
        if (message)
            group->message = message;
    }
}

void MediaActivityLog::recordEntry(const MediaActivityEntry& entry)
{
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<MediaActivityGroup> MediaActivityLog::groups() const
{
    std::lock_guard lock(mutex_);
    return groups_;
}

std::vector<MediaActivityEntry> MediaActivityLog::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

} // namespace kestrum
