#include "Kestrum/filesystem/InotifyEventStream.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/model/PathText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace kestrum {

namespace {

constexpr std::uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                                    IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// Folders further up than a root's own folder only tell when one of their
// entries comes or goes: a folder on the way to a root renamed or removed.
constexpr std::uint32_t ancestorMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
constexpr std::uint32_t entryComesOrGoes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// A batch being gathered: one event per path, flags combined.
struct PendingBatch {
    std::vector<FilesystemEvent> events;
    QHash<QString, std::size_t> indexByPath;

    void add(const QString& path, std::uint32_t flags)
    {
        const auto found = indexByPath.constFind(path);
        if (found != indexByPath.constEnd()) {
            events[*found].flags |= flags;
            return;
        }
        indexByPath.insert(path, events.size());
        events.push_back({path, flags});
    }
    bool isEmpty() const { return events.empty(); }
    std::vector<FilesystemEvent> take()
    {
        indexByPath.clear();
        return std::exchange(events, {});
    }
};

} // namespace

struct InotifyEventStream::State {
    QStringList roots; // standardized, in order
    bool recursive = false;
    std::chrono::milliseconds latency{200};
    BatchHandler handler;

    int inotifyFd = -1;
    int wakeFd = -1;
    QHash<int, QString> pathByWatch;
    QHash<QString, int> watchByPath;
    bool reportedWatchLimit = false;

    ~State()
    {
        if (inotifyFd >= 0)
            ::close(inotifyFd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    bool isRoot(const QString& path) const { return roots.contains(path); }

    bool isWithinRoots(const QString& path) const
    {
        for (const auto& root : roots) {
            if (isWithinDirectory(path, root))
                return true;
        }
        return false;
    }

    void addWatch(const QString& path, std::uint32_t mask = watchMask)
    {
        const QByteArray native = QFile::encodeName(path);
        const int wd = ::inotify_add_watch(inotifyFd, native.constData(), mask | IN_MASK_ADD);
        if (wd < 0) {
            // Gone meanwhile or not a folder: nothing to watch. Out of
            // watches: changes below that folder go unnoticed, say so once.
            if (errno == ENOSPC && !reportedWatchLimit) {
                reportedWatchLimit = true;
                qCWarning(lcMediaEndpoint, "Out of inotify watches; changes below '%s' are not watched",
                          qUtf8Printable(path));
            }
            return;
        }
        const auto previous = pathByWatch.constFind(wd);
        if (previous != pathByWatch.constEnd() && *previous != path)
            return; // the same folder under another path keeps its first name
        pathByWatch.insert(wd, path);
        watchByPath.insert(path, wd);
    }

    // The folder and, when recursive, every non-hidden folder below it
    // (symbolic links are not followed).
    void addTree(const QString& folder)
    {
        addWatch(folder);
        if (!recursive)
            return;
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext())
            addWatch(standardizedPath(it.next()));
    }

    // Stops watching the folder and every folder below it.
    void removeTree(const QString& folder)
    {
        for (auto it = watchByPath.begin(); it != watchByPath.end();) {
            if (isWithinDirectory(it.key(), folder) && !isParentOfRoot(it.key())) {
                ::inotify_rm_watch(inotifyFd, it.value());
                pathByWatch.remove(it.value());
                it = watchByPath.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool isParentOfRoot(const QString& path) const
    {
        for (const auto& root : roots) {
            if (root != u"/" && parentPath(root) == path)
                return true;
        }
        return false;
    }

    // Whether `path` is a folder above some root (not the root itself).
    bool isAboveRoot(const QString& path) const
    {
        for (const auto& root : roots) {
            if (root != path && isWithinDirectory(root, path))
                return true;
        }
        return false;
    }

    // Every folder on the way from "/" to each root that is not itself
    // inside a root: the root's own folder sees the root come and go, the
    // others see a folder on the way renamed or removed.
    void watchAncestors()
    {
        for (const auto& root : roots) {
            if (root == u"/")
                continue;
            const QString parent = parentPath(root);
            for (QString folder = parent;; folder = parentPath(folder)) {
                if (!isWithinRoots(folder))
                    addWatch(folder, folder == parent ? watchMask : ancestorMask);
                if (folder == u"/")
                    break;
            }
        }
    }

    void watchAll()
    {
        watchAncestors();
        for (const auto& root : roots)
            addTree(root);
    }

    // A folder above roots was renamed, removed or made: the roots below it
    // changed, and the watches under its old name follow the old folder.
    void ancestorChanged(const QString& folder, PendingBatch& batch)
    {
        for (auto it = watchByPath.begin(); it != watchByPath.end();) {
            if (isWithinDirectory(it.key(), folder) && !isWithinRoots(it.key()) && isAboveRoot(it.key())) {
                ::inotify_rm_watch(inotifyFd, it.value());
                pathByWatch.remove(it.value());
                it = watchByPath.erase(it);
            } else {
                ++it;
            }
        }
        watchAncestors();
        for (const auto& root : roots) {
            if (isWithinDirectory(root, folder))
                rootChanged(root, batch);
        }
    }

    void rootChanged(const QString& root, PendingBatch& batch)
    {
        batch.add(root, FilesystemEvent::rootChanged | FilesystemEvent::itemIsDir | FilesystemEvent::ownEvent);
        // The folder now at the root's path (if any) is a different one:
        // watch it instead of the old one, wherever that went.
        removeTree(root);
        if (QFileInfo(root).isDir())
            addTree(root);
    }

    // One inotify event: the watch, the mask and the name of the entry
    // (empty for events on the watched folder itself).
    void translate(int wd, std::uint32_t mask, const QString& name, PendingBatch& batch)
    {
        if (mask & IN_Q_OVERFLOW) {
            if (!roots.isEmpty())
                batch.add(roots.first(), FilesystemEvent::kernelDropped | FilesystemEvent::mustScanSubDirs |
                                             FilesystemEvent::ownEvent);
            // Folders created during the overflow have no watch yet.
            for (const auto& root : roots)
                addTree(root);
            return;
        }
        const auto watched = pathByWatch.constFind(wd);
        if (watched == pathByWatch.constEnd())
            return;
        const QString folder = *watched;
        if (mask & IN_IGNORED) {
            pathByWatch.remove(wd);
            if (watchByPath.value(folder, -1) == wd)
                watchByPath.remove(folder);
            return;
        }
        if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
            if (isRoot(folder))
                rootChanged(folder, batch);
            else if ((mask & IN_UNMOUNT) && isWithinRoots(folder))
                batch.add(folder, FilesystemEvent::mustScanSubDirs | FilesystemEvent::ownEvent);
            // A folder below a root that is removed or moved is reported by
            // the folder that held it.
            return;
        }
        if (name.isEmpty())
            return;
        const QString path = childPath(folder, name);
        const bool isDir = mask & IN_ISDIR;
        if (isRoot(path)) {
            if (mask & entryComesOrGoes)
                rootChanged(path, batch);
            return;
        }
        if ((mask & entryComesOrGoes) && !isWithinRoots(path) && isAboveRoot(path)) {
            ancestorChanged(path, batch);
            return;
        }
        if (!isWithinRoots(path))
            return;
        // Hidden entries are not part of a source (its listings skip them):
        // the temporary copies that writers rename over a file are among them.
        if (name.startsWith(u'.'))
            return;

        std::uint32_t flags = FilesystemEvent::ownEvent;
        if (mask & IN_CREATE)
            flags |= FilesystemEvent::itemCreated;
        if (mask & IN_DELETE)
            flags |= FilesystemEvent::itemRemoved;
        if (mask & (IN_MOVED_FROM | IN_MOVED_TO))
            flags |= FilesystemEvent::itemRenamed;
        if (mask & IN_CLOSE_WRITE)
            flags |= FilesystemEvent::itemModified;
        if (mask & IN_ATTRIB)
            flags |= FilesystemEvent::itemInodeMetaMod;
        if (isDir)
            flags |= FilesystemEvent::itemIsDir;

        if (isDir && recursive) {
            if (mask & (IN_DELETE | IN_MOVED_FROM))
                removeTree(path);
            // Files made in a new folder before its watch existed are found by
            // the full enumeration a new folder causes.
            if (mask & (IN_CREATE | IN_MOVED_TO))
                addTree(path);
        }
        batch.add(path, flags);
    }

    // Reads what the kernel has; false when the instance failed.
    bool readEvents(PendingBatch& batch)
    {
        alignas(inotify_event) std::array<char, 64 * 1024> buffer;
        for (;;) {
            const ssize_t length = ::read(inotifyFd, buffer.data(), buffer.size());
            if (length < 0) {
                if (errno == EINTR)
                    continue;
                return errno == EAGAIN;
            }
            if (length == 0)
                return false;
            for (ssize_t offset = 0; offset < length;) {
                inotify_event event;
                std::memcpy(&event, buffer.data() + offset, sizeof(inotify_event));
                // The name follows the fixed part, padded with NULs.
                const char* name = buffer.data() + offset + sizeof(inotify_event);
                const QString entry =
                    event.len == 0
                        ? QString()
                        : QFile::decodeName(QByteArray(name, static_cast<qsizetype>(::strnlen(name, event.len))));
                translate(event.wd, event.mask, entry, batch);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            }
        }
    }

    void run()
    {
        PendingBatch batch;
        std::chrono::steady_clock::time_point deadline;
        for (;;) {
            int timeout = -1;
            if (!batch.isEmpty()) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
            }
            std::array<pollfd, 2> fds{{{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}}};
            const int ready = ::poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno != EINTR)
                return;
            if (fds[1].revents != 0)
                return;
            if (ready > 0 && fds[0].revents != 0) {
                const bool wasEmpty = batch.isEmpty();
                if (!readEvents(batch))
                    return;
                if (wasEmpty && !batch.isEmpty())
                    deadline = std::chrono::steady_clock::now() + latency;
            }
            if (!batch.isEmpty() && std::chrono::steady_clock::now() >= deadline)
                handler(batch.take());
        }
    }
};

std::unique_ptr<InotifyEventStream> InotifyEventStream::create(const QStringList& rootPaths, bool recursive,
                                                               std::chrono::milliseconds latency, BatchHandler handler)
{
    auto state = std::make_shared<State>();
    for (const auto& root : rootPaths)
        state->roots.append(standardizedPath(root));
    state->recursive = recursive;
    state->latency = latency;
    state->handler = std::move(handler);
    state->inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    state->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (state->inotifyFd < 0 || state->wakeFd < 0)
        return nullptr;
    state->watchAll();
    return std::unique_ptr<InotifyEventStream>(new InotifyEventStream(std::move(state)));
}

InotifyEventStream::InotifyEventStream(std::shared_ptr<State> state) : state_(std::move(state))
{
}

InotifyEventStream::~InotifyEventStream()
{
    stop();
}

void InotifyEventStream::start()
{
    if (thread_.joinable() || !state_)
        return;
    // The thread keeps the state (and its descriptors) alive even when it
    // is left running detached, see stop().
    thread_ = std::thread([state = state_] { state->run(); });
}

void InotifyEventStream::stop()
{
    if (!state_)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(state_->wakeFd, &one, sizeof one);
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach(); // stopped from a batch handler: the loop ends when it returns
        else
            thread_.join();
    }
    state_.reset();
}

} // namespace kestrum
