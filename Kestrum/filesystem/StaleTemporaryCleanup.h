#pragma once

// Removing what interrupted writes of ours left in a folder: the hidden
// temporary files (and staging folders) named as TemporarySibling.h
// describes, once they have not changed for staleAge. A write in progress
// keeps its temporary's modification time recent, so only leftovers of a
// killed or crashed write are that old. Nothing else is touched: no name of
// another form, no symbolic link, no special file.

#include <QHash>
#include <QString>

#include <chrono>
#include <ctime>
#include <mutex>
#include <vector>

namespace kestrum {

struct DirectoryEntry;

// The folder endpoint's cleanup: listing a folder checks the names it reads
// anyway; a write sweeps its folder at most once per sweep interval.
// Thread-safe; every operation runs in the calling thread.
class StaleTemporaryCleanup {
public:
    // How long a temporary of ours stays untouched before it counts as left
    // behind, judged by its modification time (for a staging folder, the
    // newest of the folder and everything in it).
    static constexpr std::chrono::minutes staleAge{10};
    // How long after a folder's last check a write checks it again.
    static constexpr std::chrono::minutes defaultSweepInterval{5};

    explicit StaleTemporaryCleanup(std::chrono::steady_clock::duration sweepInterval = defaultSweepInterval);

    // The visible entries of `folder` as listDirectory gives them (names
    // beginning with "." left out); the stale temporaries among its hidden
    // entries are removed on the way. Throws as listDirectory does.
    std::vector<DirectoryEntry> listFolder(const QString& folder);

    // Removes the stale temporaries of `folder` unless it was checked within
    // the sweep interval. Failures are logged, never thrown: the cleanup
    // must not stand in the way of the write that asked for it.
    void sweepFolder(const QString& folder);

private:
    // Records a check of `folder` now; false when one within the sweep
    // interval makes this one unnecessary and `force` is not set.
    bool recordCheck(const QString& folder, bool force);

    const std::chrono::steady_clock::duration sweepInterval_;
    std::mutex mutex_;
    QHash<QString, std::chrono::steady_clock::time_point> lastChecks_; // guarded by mutex_
};

// Removes from `folder` those of `names` (entries of the folder) that are
// temporaries of ours not changed since `cutoff`: regular files, and
// folders whose whole content is that old. Symbolic links and other kinds of
// entry stay. Returns how many were removed; a name that cannot be examined
// or removed is logged and skipped.
int removeStaleTemporaries(const QString& folder, const std::vector<QString>& names, const struct timespec& cutoff);

// The modification time before which a temporary counts as stale now.
struct timespec staleTemporaryCutoff();

} // namespace kestrum
