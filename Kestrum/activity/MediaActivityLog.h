#pragma once

#include "Kestrum/activity/MediaActivityEntry.h"
#include "Kestrum/activity/MediaActivityGroup.h"

#include <mutex>
#include <vector>

namespace kestrum {

// The in-memory log of runs (groups) and item actions (entries). Thread
// safe: every operation may be called from any thread and holds the log's
// own lock for its whole body; none calls out.
class MediaActivityLog {
public:
    // Replaces the group with the same id, keeping its `startedAt` and,
    // when the new group has none, its `message`; else appends the group.
    void upsertGroup(const MediaActivityGroup& group);
    // Replaces the progress of the group with that id; ignores unknown ids.
    void updateGroupProgress(const QUuid& groupID, const MediaActivityProgress& progress);
    // Sets the group's finish time to now, its status, and its message when
    // one is given; ignores unknown ids.
    void finishGroup(const QUuid& groupID, MediaActivityStatus status, const std::optional<QString>& message);
    void recordEntry(const MediaActivityEntry& entry);

    std::vector<MediaActivityGroup> groups() const;
    std::vector<MediaActivityEntry> entries() const;

private:
    MediaActivityGroup* findGroup(const QUuid& id);

    mutable std::mutex mutex_;
    std::vector<MediaActivityGroup> groups_;  // guarded by mutex_
    std::vector<MediaActivityEntry> entries_; // guarded by mutex_
};

} // namespace kestrum
