#pragma once

#include "Kestrum/filesystem/FilesystemEvent.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace kestrum {

// Batches of file-system events for a set of root folders, read from Linux
// inotify on a thread of the stream's own.
//
// Every folder that is watched gets one inotify watch: the roots, every
// non-hidden folder below them when `recursive` (new folders get a watch as
// they appear), and every folder on the way from "/" to each root, so that a
// root that is removed, moved away or created again, or a folder above it
// renamed or removed, is noticed. Events are translated into
// FilesystemEvent flags:
//
//   created → itemCreated, deleted → itemRemoved, moved from/to → itemRenamed,
//   closed after writing → itemModified, attributes → itemInodeMetaMod,
//   a root removed, moved, unmounted or replaced, or a folder above it
//   renamed, removed or made → rootChanged at the root,
//   queue overflow → kernelDropped | mustScanSubDirs at the first root.
//
// inotify cannot tell which process made a change, so every event carries
// FilesystemEvent::ownEvent: the consumer decides by path whether the change
// was one of its own. Events outside the roots, and those of hidden entries
// (names that begin with a dot, which no listing shows), are not reported.
//
// The first event after a quiet period opens a batch; the batch is handed to
// the handler `latency` later, with every event that arrived meanwhile (the
// flags of one path combined, paths in order of their first event). The
// handler runs on the stream's thread, one batch at a time.
class InotifyEventStream {
public:
    using BatchHandler = std::function<void(std::vector<FilesystemEvent>)>;

    // Sets up inotify and the watches, without starting the thread; nothing
    // when the process cannot get an inotify instance.
    static std::unique_ptr<InotifyEventStream> create(const QStringList& rootPaths, bool recursive,
                                                      std::chrono::milliseconds latency, BatchHandler handler);

    InotifyEventStream(const InotifyEventStream&) = delete;
    InotifyEventStream& operator=(const InotifyEventStream&) = delete;
    ~InotifyEventStream();

    void start();
    // Stops the thread and waits for a batch in progress to end (except when
    // called from the handler itself); closes the inotify instance. A second
    // call does nothing.
    void stop();

private:
    struct State;
    explicit InotifyEventStream(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace kestrum
