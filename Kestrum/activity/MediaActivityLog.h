#pragma once

#include "Kestrum/activity/MediaActivityEntry.h"
#include "Kestrum/activity/MediaActivityGroup.h"

#include <QSet>
#include <QUuid>

#include <mutex>
#include <optional>
#include <vector>

namespace kestrum {

// The in-memory log of runs (groups) and item actions (entries), oldest
// first. Bounded: recording an entry drops the oldest entries beyond
// `maxEntries` that don't belong to a running group, and finishing a group
// drops the oldest finished groups (with their entries) beyond
// `maxCompletedGroups`. Thread safe: every operation may be called from any
// thread and holds the log's own lock for its whole body; none calls out.
class MediaActivityLog {
public:
    // Each bound is raised to at least 1; the completed-group bound is the
    // entry bound when not given.
    explicit MediaActivityLog(int maxEntries = 5000, std::optional<int> maxCompletedGroups = std::nullopt);

    int maxEntries() const { return maxEntries_; }
    int maxCompletedGroups() const { return maxCompletedGroups_; }

    // Replaces the group with the same id, keeping its `startedAt` and,
    // when the new group has none, its `message`; else appends the group.
    void upsertGroup(const MediaActivityGroup& group);
    // Replaces the progress of the group with that id; ignores unknown ids.
    void updateGroupProgress(const QUuid& groupID, const MediaActivityProgress& progress);
    // Sets the group's finish time to now, its status, and its message when
    // one is given; ignores unknown ids.
    void finishGroup(const QUuid& groupID, MediaActivityStatus status, const std::optional<QString>& message);
    // Appends the entry, then prunes entries unless it belongs to a running
    // group while an earlier pruning found only running groups' entries left.
    void recordEntry(const MediaActivityEntry& entry);
    // Keeps only the running groups and their entries.
    void clear();

    std::vector<MediaActivityGroup> groups() const;
    std::vector<MediaActivityEntry> entries() const;

private:
    MediaActivityGroup* findGroup(const QUuid& id);
    bool isRunningGroup(const std::optional<QUuid>& groupID) const;
    QSet<QUuid> runningGroupIDs() const;
    // Both answer whether they removed anything; the lock is held.
    bool pruneEntries();
    bool pruneCompletedGroups();

    const int maxEntries_;
    const int maxCompletedGroups_;

    mutable std::mutex mutex_;
    std::vector<MediaActivityGroup> groups_;  // guarded by mutex_
    std::vector<MediaActivityEntry> entries_; // guarded by mutex_
    // Set when the last entry pruning left more than maxEntries_ entries,
    // all of running groups.
    bool pruningIsBlockedByActiveEntries_ = false; // guarded by mutex_
};

} // namespace kestrum
