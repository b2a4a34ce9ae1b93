#include "Kestrum/filesystem/StaleTemporaryCleanup.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/core/TemporarySibling.h"
#include "Kestrum/filesystem/DirectoryListing.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrum {

namespace {

// Staging folders hold a few files; anything deeper is not ours to judge.
constexpr int maximumFolderDepth = 8;
// Past this many recorded folders, the expired records are dropped.
constexpr qsizetype recordsKeptBeforePruning = 1024;

bool isBefore(const struct timespec& time, const struct timespec& cutoff)
{
    return time.tv_sec < cutoff.tv_sec || (time.tv_sec == cutoff.tv_sec && time.tv_nsec < cutoff.tv_nsec);
}

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

using Directory = std::unique_ptr<DIR, int (*)(DIR*)>;

// The folder `name` of the folder `parentFD`, opened for reading without
// following a symbolic link; null with errno set when it cannot be.
Directory openFolder(int parentFD, const char* name)
{
    const int descriptor = ::openat(parentFD, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return Directory(nullptr, ::closedir);
    Directory directory(::fdopendir(descriptor), ::closedir);
    if (!directory)
        ::close(descriptor);
    return directory;
}

// The names in `directory` but "." and ".."; false with errno set when it
// cannot be read to its end.
bool readNames(DIR* directory, std::vector<std::string>& names)
{
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (!isDotOrDotDot(entry->d_name))
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    return errno == 0;
}

// Whether everything inside the folder `name` of `parentFD` was last changed
// before `cutoff` (the folder's own time is the caller's to check). Anything
// that cannot be read counts as recent.
bool contentUnchangedSince(int parentFD, const char* name, const struct timespec& cutoff, int depth)
{
    if (depth > maximumFolderDepth)
        return false;
    const Directory directory = openFolder(parentFD, name);
    std::vector<std::string> names;
    if (!directory || !readNames(directory.get(), names))
        return false;
    const int descriptor = ::dirfd(directory.get());
    for (const std::string& child : names) {
        struct stat status {};
        if (::fstatat(descriptor, child.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !isBefore(status.st_mtim, cutoff))
            return false;
        if (S_ISDIR(status.st_mode) && !contentUnchangedSince(descriptor, child.c_str(), cutoff, depth + 1))
            return false;
    }
    return true;
}

// Removes the folder `name` of `parentFD` with everything in it, following
// no symbolic link; false with errno set on the first failure.
bool removeFolderTree(int parentFD, const char* name, int depth)
{
    if (depth > maximumFolderDepth) {
        errno = ELOOP;
        return false;
    }
    {
        const Directory directory = openFolder(parentFD, name);
        std::vector<std::string> names;
        if (!directory || !readNames(directory.get(), names))
            return false;
        const int descriptor = ::dirfd(directory.get());
        for (const std::string& child : names) {
            struct stat status {};
            if (::fstatat(descriptor, child.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                return false;
            const bool removed = S_ISDIR(status.st_mode) ? removeFolderTree(descriptor, child.c_str(), depth + 1)
                                                         : ::unlinkat(descriptor, child.c_str(), 0) == 0;
            if (!removed)
                return false;
        }
    }
    return ::unlinkat(parentFD, name, AT_REMOVEDIR) == 0;
}

// Removes the entry `name` of `folderFD` when it is a stale temporary of
// ours; true when it was removed.
bool removeIfStale(int folderFD, const QString& name, const struct timespec& cutoff)
{
    const QByteArray encoded = QFile::encodeName(name);
    struct stat status {};
    if (::fstatat(folderFD, encoded.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            qCWarning(lcMediaEndpoint, "Could not examine the temporary %s: %s", encoded.constData(),
                      std::strerror(errno));
        return false;
    }
    if (!isBefore(status.st_mtim, cutoff))
        return false;
    bool removed = false;
    if (S_ISREG(status.st_mode))
        removed = ::unlinkat(folderFD, encoded.constData(), 0) == 0;
    else if (S_ISDIR(status.st_mode) && contentUnchangedSince(folderFD, encoded.constData(), cutoff, 0))
        removed = removeFolderTree(folderFD, encoded.constData(), 0);
    else
        return false;
    if (!removed && errno != ENOENT)
        qCWarning(lcMediaEndpoint, "Could not remove the stale temporary %s: %s", encoded.constData(),
                  std::strerror(errno));
    return removed;
}

} // namespace

struct timespec staleTemporaryCutoff()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= std::chrono::seconds(StaleTemporaryCleanup::staleAge).count();
    return now;
}

int removeStaleTemporaries(const QString& folder, const std::vector<QString>& names, const struct timespec& cutoff)
{
    std::vector<QString> candidates;
    for (const QString& name : names) {
        if (isTemporarySiblingName(name))
            candidates.push_back(name);
    }
    if (candidates.empty())
        return 0;
    const QByteArray encodedFolder = QFile::encodeName(folder);
    const int folderFD = ::open(encodedFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFD < 0) {
        qCWarning(lcMediaEndpoint, "Could not open a folder to remove stale temporaries: %s", std::strerror(errno));
        return 0;
    }
    int removed = 0;
    for (const QString& name : candidates) {
        if (removeIfStale(folderFD, name, cutoff))
            ++removed;
    }
    ::close(folderFD);
    if (removed > 0)
        qCInfo(lcMediaEndpoint, "Removed %d temporaries that interrupted writes left behind", removed);
    return removed;
}

StaleTemporaryCleanup::StaleTemporaryCleanup(std::chrono::steady_clock::duration sweepInterval)
    : sweepInterval_(sweepInterval)
{
}

std::vector<DirectoryEntry> StaleTemporaryCleanup::listFolder(const QString& folder)
{
    std::vector<DirectoryEntry> entries = listDirectory(folder, true);
    std::vector<QString> hidden;
    std::vector<DirectoryEntry> visible;
    visible.reserve(entries.size());
    for (DirectoryEntry& entry : entries) {
        if (entry.name.startsWith(u'.'))
            hidden.push_back(std::move(entry.name));
        else
            visible.push_back(std::move(entry));
    }
    recordCheck(folder, true);
    removeStaleTemporaries(folder, hidden, staleTemporaryCutoff());
    return visible;
}

void StaleTemporaryCleanup::sweepFolder(const QString& folder)
{
    if (!recordCheck(folder, false))
        return;
    try {
        std::vector<QString> names;
        for (DirectoryEntry& entry : listDirectory(folder, true))
            names.push_back(std::move(entry.name));
        removeStaleTemporaries(folder, names, staleTemporaryCutoff());
    } catch (...) {
        qCWarning(lcMediaEndpoint, "Could not look for stale temporaries: %s",
                  qUtf8Printable(errorDescription(std::current_exception())));
    }
}

bool StaleTemporaryCleanup::recordCheck(const QString& folder, bool force)
{
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex_);
    const auto last = lastChecks_.constFind(folder);
    if (!force && last != lastChecks_.cend() && now - *last < sweepInterval_)
        return false;
    if (lastChecks_.size() >= recordsKeptBeforePruning)
        lastChecks_.removeIf([&](const auto& record) { return now - record.value() >= sweepInterval_; });
    lastChecks_.insert(folder, now);
    return true;
}

} // namespace kestrum
