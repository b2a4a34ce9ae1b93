#pragma once

#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"
#include "Kestrum/filesystem/FilesystemEvent.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointMutationID.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kestrum {

class InotifyEventStream;

// Watches the roots of one filesystem endpoint for one subscriber and turns
// file-system events into a few sorted, targeted change signals.
//
// The watcher keeps its own picture of the folders below the roots and of
// the items (by folder) they hold. It is filled when the watcher starts and
// changed only while a batch of events is handled, on the event stream's
// thread, one batch at a time.
//
// Changes the endpoint makes itself are told apart from outside edits by
// path: writers register the files they are about to change, and an event at
// such a path consumes the registrations and is sent wrapped in
// `attributedToMutation` with each registered mutation.
class FilesystemEndpointWatcher : public std::enable_shared_from_this<FilesystemEndpointWatcher> {
public:
    // What the watcher asks of the rest of the endpoint.
    struct Environment {
        // The mutations registered at an event's (standardized) path, removed
        // from the registry as they are returned.
        std::function<QSet<MediaEndpointMutationID>(const QString& path)> consumeMutationIDs;
        // The reference text of the item a file (a standardized path)
        // belongs to: the same for every file of one item.
        std::function<QString(const QString& filePath)> cullableRawValue;
        // How long events are gathered into one batch after the first.
        std::chrono::milliseconds latency{200};
    };

    // What one event means for one item.
    struct CullableChange {
        enum class Kind {
            structural,         // a media file of the item was created, removed or renamed
            structuralMetadata, // an XMP sidecar of the item was created, removed or renamed
            loaded,             // a media file of the item changed in place
            loadedMetadata,     // an XMP sidecar of the item changed in place
            listing,            // a folder below a recursive root was removed or renamed
        };
        Kind kind = Kind::listing;
        CullableRef ref; // empty for `listing`

        friend bool operator==(const CullableChange&, const CullableChange&) = default;
    };

    // The changes of one batch, by item.
    struct TargetedChanges {
        QSet<CullableRef> structuralRefs;
        QSet<CullableRef> structuralMetadataRefs;
        QSet<CullableRef> loadedRefs;
        QSet<CullableRef> loadedMetadataRefs;

        void insert(const CullableChange& change);
        bool isEmpty() const;
        // At most one signal per kind, each list ascending by raw value. A
        // structural change of an item hides every other change of it; an in-
        // place change of a media file hides one of its sidecar.
        std::vector<MediaEndpointChangeSignal> makeSignals() const;
    };

    FilesystemEndpointWatcher(MediaEndpointID endpointID, const QStringList& rootPaths, bool recursive,
                              ChannelSender<MediaEndpointChangeSignal> continuation, Environment environment);
    FilesystemEndpointWatcher(const FilesystemEndpointWatcher&) = delete;
    FilesystemEndpointWatcher& operator=(const FilesystemEndpointWatcher&) = delete;
    ~FilesystemEndpointWatcher();

    // Reads the folders and items under the roots, then starts receiving
    // events. Without roots, or when no event stream can be made, the channel
    // is finished instead.
    void start();
    // Stops receiving events; a second call does nothing.
    void stop();

    // Handles one batch of events and sends its signals. Runs on the event
    // stream's thread once started; a watcher that was not started may be
    // fed batches directly.
    void handleEvents(const std::vector<FilesystemEvent>& events);

    // The standardized roots, in the endpoint's order.
    const QStringList& rootPaths() const { return rootPaths_; }

    // The reference of the item a file belongs to.
    CullableRef cullableRef(const QString& filePath) const;
    // Every folder below the roots (never a root): all of them when
    // recursive, else those directly in a root. Hidden folders are skipped.
    QSet<QString> collectFolderPaths() const;
    // The items under the roots by the folder that holds their files.
    QHash<QString, QSet<CullableRef>> collectCullableRefsByDirectory() const;
    // The items whose files lie directly in `folderPath`.
    QSet<CullableRef> currentCullableRefs(const QString& folderPath) const;
    bool isWithinRoots(const QString& path) const;
    bool isInScope(const QString& path) const;
    // What an event at `path` means for one item, if anything.
    std::optional<CullableChange> cullableChange(const QString& path, std::uint32_t flags) const;

private:
    // Whether an event changed the folder tree; keeps knownFolderPaths_.
    bool updateKnownFolders(const QString& path, std::uint32_t flags);
    void send(MediaEndpointChangeSignal signal) const;

    const MediaEndpointID endpointID_;
    QStringList rootPaths_;
    const bool recursive_;
    ChannelSender<MediaEndpointChangeSignal> continuation_;
    const Environment environment_;

    std::mutex lock_;                            // guards stream_ only
    std::unique_ptr<InotifyEventStream> stream_; // while started

    // Written by start() before the stream runs, then only by handleEvents().
    QSet<QString> knownFolderPaths_;
    QHash<QString, QSet<CullableRef>> knownCullableRefsByDirectory_;
};

} // namespace kestrum
