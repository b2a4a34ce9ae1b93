#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"

#include "Kestrum/filesystem/CanonicalFileURL.h"

namespace kestrum {

FilesystemMutationEventTracker::FilesystemMutationEventTracker(TimeSource now)
    : now_(now ? std::move(now) : TimeSource([] { return Clock::now(); }))
{
}

const std::shared_ptr<FilesystemMutationEventTracker>& FilesystemMutationEventTracker::shared()
{
    static const auto tracker = std::make_shared<FilesystemMutationEventTracker>();
    return tracker;
}

QString FilesystemMutationEventTracker::canonicalKey(const QString& path)
{
    return canonicalFileURL(path);
}

void FilesystemMutationEventTracker::registerPaths(const MediaEndpointMutationID& mutationID, const QStringList& paths)
{
    // Canonical paths touch the disk: work them out before taking the lock.
    QStringList keys;
    keys.reserve(paths.size());
    for (const QString& path : paths)
        keys.append(canonicalKey(path));

    const auto expiry = now_() + retentionInterval;
    const std::lock_guard lock(mutex_);
    pruneExpired(now_());
    for (const QString& key : keys)
        registrationsByPath_[key].insert(mutationID, expiry);
}

void FilesystemMutationEventTracker::unregister(const MediaEndpointMutationID& mutationID)
{
    const std::lock_guard lock(mutex_);
    for (auto it = registrationsByPath_.begin(); it != registrationsByPath_.end();) {
        it->remove(mutationID);
        it = it->isEmpty() ? registrationsByPath_.erase(it) : std::next(it);
    }
}

QSet<MediaEndpointMutationID> FilesystemMutationEventTracker::consumeMutationIDs(const QString& path)
{
    const QString key = canonicalKey(path);
    QSet<MediaEndpointMutationID> ids;
    const std::lock_guard lock(mutex_);
    pruneExpired(now_());
    const auto registrations = registrationsByPath_.take(key);
    for (auto it = registrations.cbegin(); it != registrations.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

void FilesystemMutationEventTracker::pruneExpired(Clock::time_point now)
{
    for (auto it = registrationsByPath_.begin(); it != registrationsByPath_.end();) {
        it->removeIf([now](const auto& entry) { return entry.value() <= now; });
        it = it->isEmpty() ? registrationsByPath_.erase(it) : std::next(it);
    }
}

} // namespace kestrum
