#include "Kestrum/activity/MediaActivityLog.h"

#include <QSet>

#include <algorithm>

namespace kestrum {

MediaActivityLog::MediaActivityLog(int maxEntries, std::optional<int> maxCompletedGroups)
    : maxEntries_(std::max(maxEntries, 1)), maxCompletedGroups_(std::max(maxCompletedGroups.value_or(maxEntries), 1))
{
}

MediaActivityGroup* MediaActivityLog::findGroup(const QUuid& id)
{
    for (auto& group : groups_) {
        if (group.id == id)
            return &group;
    }
    return nullptr;
}

bool MediaActivityLog::isRunningGroup(const std::optional<QUuid>& groupID) const
{
    if (!groupID)
        return false;
    return std::any_of(groups_.begin(), groups_.end(), [&](const MediaActivityGroup& group) {
        return group.id == *groupID && group.status == MediaActivityStatus::running;
    });
}

QSet<QUuid> MediaActivityLog::runningGroupIDs() const
{
    QSet<QUuid> ids;
    for (const auto& group : groups_) {
        if (group.status == MediaActivityStatus::running)
            ids.insert(group.id);
    }
    return ids;
}

bool MediaActivityLog::pruneEntries()
{
    if (entries_.size() <= static_cast<size_t>(maxEntries_)) {
        pruningIsBlockedByActiveEntries_ = false;
        return false;
    }
    const QSet<QUuid> runningGroupIDs = this->runningGroupIDs();
    size_t excess = entries_.size() - static_cast<size_t>(maxEntries_);
    const auto kept = std::remove_if(entries_.begin(), entries_.end(), [&](const MediaActivityEntry& entry) {
        if (excess == 0 || (entry.groupID && runningGroupIDs.contains(*entry.groupID)))
            return false;
        --excess;
        return true;
    });
    const bool removed = kept != entries_.end();
    entries_.erase(kept, entries_.end());
    pruningIsBlockedByActiveEntries_ = excess > 0;
    return removed;
}

bool MediaActivityLog::pruneCompletedGroups()
{
    const bool removedEntries = pruneEntries();
    const auto completedCount = std::count_if(groups_.begin(), groups_.end(), [](const MediaActivityGroup& group) {
        return group.status != MediaActivityStatus::running;
    });
    if (completedCount <= maxCompletedGroups_)
        return removedEntries;
    // The oldest registered finished groups go first, with their entries.
    auto toRemove = completedCount - maxCompletedGroups_;
    QSet<QUuid> removedGroupIDs;
    const auto keptGroups = std::remove_if(groups_.begin(), groups_.end(), [&](const MediaActivityGroup& group) {
        if (toRemove == 0 || group.status == MediaActivityStatus::running)
            return false;
        --toRemove;
        removedGroupIDs.insert(group.id);
        return true;
    });
    groups_.erase(keptGroups, groups_.end());
    std::erase_if(entries_, [&](const MediaActivityEntry& entry) {
        return entry.groupID && removedGroupIDs.contains(*entry.groupID);
    });
    return true;
}

void MediaActivityLog::upsertGroup(const MediaActivityGroup& group)
{
    std::lock_guard lock(mutex_);
    pruningIsBlockedByActiveEntries_ = false;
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
    pruningIsBlockedByActiveEntries_ = false;
    auto* group = findGroup(groupID);
    if (!group)
        return;
    group->finishedAt = QDateTime::currentDateTimeUtc();
    group->status = status;
    if (message)
        group->message = message;
    pruneCompletedGroups();
}

void MediaActivityLog::recordEntry(const MediaActivityEntry& entry)
{
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
    if (pruningIsBlockedByActiveEntries_ && isRunningGroup(entry.groupID))
        return;
    pruningIsBlockedByActiveEntries_ = false;
    pruneEntries();
}

void MediaActivityLog::clear()
{
    std::lock_guard lock(mutex_);
    pruningIsBlockedByActiveEntries_ = false;
    const QSet<QUuid> runningGroupIDs = this->runningGroupIDs();
    std::erase_if(groups_, [&](const MediaActivityGroup& group) { return !runningGroupIDs.contains(group.id); });
    std::erase_if(entries_, [&](const MediaActivityEntry& entry) {
        return !entry.groupID || !runningGroupIDs.contains(*entry.groupID);
    });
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
