#pragma once

#include "Kestrum/model/MediaEndpointMutationID.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace kestrum {

// Tells the endpoint's own file changes apart from outside edits. A writer
// that performs a mutation with an identifier registers the files it is
// about to change; the change watcher that later sees an event at such a
// path consumes the registration and attributes the event to the mutation.
//
// inotify does not mark events as caused by this process, so a registration
// alone decides: an event at a registered path within the retention interval
// counts as the mutation's own.
//
// Paths are keyed by their canonical form (symbolic links of the longest
// existing ancestor resolved), so a file that does not exist yet is keyed as
// the file it becomes. Thread-safe; one lock guards everything.
class FilesystemMutationEventTracker {
public:
    using Clock = std::chrono::system_clock;
    using TimeSource = std::function<Clock::time_point()>;

    static constexpr std::chrono::milliseconds retentionInterval{5000};

    // `now` defaults to the system clock.
    explicit FilesystemMutationEventTracker(TimeSource now = {});
    FilesystemMutationEventTracker(const FilesystemMutationEventTracker&) = delete;
    FilesystemMutationEventTracker& operator=(const FilesystemMutationEventTracker&) = delete;

    // The tracker every endpoint of the process and its watchers share by default.
    static const std::shared_ptr<FilesystemMutationEventTracker>& shared();

    // Records that `mutationID` is about to change each file of `paths`
    // (absolute local paths), valid for the retention interval from now.
    // Registering the same identifier at a path again renews its expiry;
    // other identifiers there stay.
    void registerPaths(const MediaEndpointMutationID& mutationID, const QStringList& paths);

    // Forgets every registration of `mutationID`, at every path.
    void unregister(const MediaEndpointMutationID& mutationID);

    // The identifiers registered at the canonical form of `path` (an event's
    // path), removed from the tracker: the first own event at a path takes
    // every registration there.
    QSet<MediaEndpointMutationID> consumeMutationIDs(const QString& path);

    // The key a path is registered under.
    static QString canonicalKey(const QString& path);

private:
    void pruneExpired(Clock::time_point now); // mutex_ held

    TimeSource now_;
    mutable std::mutex mutex_;
    QHash<QString, QHash<MediaEndpointMutationID, Clock::time_point>> registrationsByPath_; // guarded by mutex_
};

} // namespace kestrum
