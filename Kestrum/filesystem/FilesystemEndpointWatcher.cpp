#include "Kestrum/filesystem/FilesystemEndpointWatcher.h"

#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/filesystem/InotifyEventStream.h"
#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/model/PathText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace kestrum {

namespace {

using Event = FilesystemEvent;

// "root/" as a prefix: the root "/" is its own prefix.
QString prefixOf(const QString& root)
{
    return root.endsWith(u'/') ? root : root + u'/';
}

bool isMediaFile(const QString& path)
{
    return mediaAssetKindFromFileExtension(pathExtension(path)) != MediaAssetKind::unsupported;
}

std::vector<CullableRef> sortedByRawValue(const QSet<CullableRef>& refs)
{
    std::vector<CullableRef> sorted(refs.begin(), refs.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const CullableRef& a, const CullableRef& b) { return a.rawValue < b.rawValue; });
    return sorted;
}

QSet<CullableRef> allRefs(const QHash<QString, QSet<CullableRef>>& byDirectory)
{
    QSet<CullableRef> refs;
    for (const auto& set : byDirectory)
        refs.unite(set);
    return refs;
}

// The entries of a root the watcher looks at: every non-hidden entry below it
// when recursive (symbolic links to folders are not entered), else its direct
// non-hidden contents.
QDirIterator entriesOf(const QString& root, QDir::Filters kind, bool recursive)
{
    return QDirIterator(root, kind | QDir::NoDotAndDotDot,
                        recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
}

} // namespace

void FilesystemEndpointWatcher::TargetedChanges::insert(const CullableChange& change)
{
    switch (change.kind) {
    case CullableChange::Kind::structural:
        structuralRefs.insert(change.ref);
        break;
    case CullableChange::Kind::structuralMetadata:
        structuralMetadataRefs.insert(change.ref);
        break;
    case CullableChange::Kind::loaded:
        loadedRefs.insert(change.ref);
        break;
    case CullableChange::Kind::loadedMetadata:
        loadedMetadataRefs.insert(change.ref);
        break;
    case CullableChange::Kind::listing:
        break;
    }
}

bool FilesystemEndpointWatcher::TargetedChanges::isEmpty() const
{
    return structuralRefs.isEmpty() && structuralMetadataRefs.isEmpty() && loadedRefs.isEmpty() &&
           loadedMetadataRefs.isEmpty();
}

std::vector<MediaEndpointChangeSignal> FilesystemEndpointWatcher::TargetedChanges::makeSignals() const
{
    const QSet<CullableRef> metadataOnly = QSet<CullableRef>(structuralMetadataRefs).subtract(structuralRefs);
    const QSet<CullableRef> structural = QSet<CullableRef>(structuralRefs).unite(metadataOnly);
    const QSet<CullableRef> loaded = QSet<CullableRef>(loadedRefs).subtract(structural);
    const QSet<CullableRef> loadedMetadata =
        QSet<CullableRef>(loadedMetadataRefs).subtract(structural).subtract(loaded);

    std::vector<MediaEndpointChangeSignal> out;
    if (!structuralRefs.isEmpty())
        out.push_back(MediaEndpointChangeSignal::cullableRefsMayHaveChanged(sortedByRawValue(structuralRefs)));
    if (!metadataOnly.isEmpty())
        out.push_back(MediaEndpointChangeSignal::cullableMetadataRefsMayHaveChanged(sortedByRawValue(metadataOnly)));
    if (!loaded.isEmpty())
        out.push_back(MediaEndpointChangeSignal::loadedCullablesMayHaveChanged(sortedByRawValue(loaded)));
    if (!loadedMetadata.isEmpty())
        out.push_back(
            MediaEndpointChangeSignal::loadedCullableMetadataMayHaveChanged(sortedByRawValue(loadedMetadata)));
    return out;
}

FilesystemEndpointWatcher::FilesystemEndpointWatcher(MediaEndpointID endpointID, const QStringList& rootPaths,
                                                     bool recursive,
                                                     ChannelSender<MediaEndpointChangeSignal> continuation,
                                                     Environment environment)
    : endpointID_(std::move(endpointID)), recursive_(recursive), continuation_(std::move(continuation)),
      environment_(std::move(environment))
{
    for (const auto& root : rootPaths)
        rootPaths_.append(standardizedPath(root));
}

FilesystemEndpointWatcher::~FilesystemEndpointWatcher()
{
    stop();
}

void FilesystemEndpointWatcher::start()
{
    if (rootPaths_.isEmpty()) {
        continuation_.finish();
        return;
    }
    // The watches go in before the picture is taken, so that nothing that
    // changes in between is missed: the kernel queues its events until the
    // stream's thread runs.
    std::weak_ptr<FilesystemEndpointWatcher> weakSelf = weak_from_this();
    auto stream = InotifyEventStream::create(rootPaths_, recursive_, environment_.latency,
                                             [weakSelf](std::vector<FilesystemEvent> events) {
                                                 if (const auto self = weakSelf.lock())
                                                     self->handleEvents(events);
                                             });
    if (!stream) {
        continuation_.finish();
        return;
    }
    knownFolderPaths_ = collectFolderPaths();
    knownCullableRefsByDirectory_ = collectCullableRefsByDirectory();
    std::lock_guard guard(lock_);
    stream_ = std::move(stream);
    stream_->start();
}

void FilesystemEndpointWatcher::stop()
{
    std::unique_ptr<InotifyEventStream> stream;
    {
        std::lock_guard guard(lock_);
        stream = std::move(stream_);
    }
    if (stream)
        stream->stop();
}

CullableRef FilesystemEndpointWatcher::cullableRef(const QString& filePath) const
{
    return {endpointID_, environment_.cullableRawValue(standardizedPath(filePath))};
}

QSet<QString> FilesystemEndpointWatcher::collectFolderPaths() const
{
    QSet<QString> folders;
    for (const auto& root : rootPaths_) {
        auto it = entriesOf(root, QDir::Dirs | QDir::NoSymLinks, recursive_);
        while (it.hasNext())
            folders.insert(standardizedPath(it.next()));
    }
    return folders;
}

QHash<QString, QSet<CullableRef>> FilesystemEndpointWatcher::collectCullableRefsByDirectory() const
{
    QHash<QString, QSet<CullableRef>> byDirectory;
    for (const auto& root : rootPaths_) {
        auto it = entriesOf(root, QDir::Files, recursive_);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!isMediaFile(path))
                continue;
            const CullableRef ref = cullableRef(path);
            const auto filePath = localPathFromFileURLText(ref.rawValue);
            if (!filePath)
                continue;
            byDirectory[parentPath(*filePath)].insert(ref);
        }
    }
    return byDirectory;
}

QSet<CullableRef> FilesystemEndpointWatcher::currentCullableRefs(const QString& folderPath) const
{
    QSet<CullableRef> refs;
    auto it = entriesOf(folderPath, QDir::Files, false);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isMediaFile(path))
            refs.insert(cullableRef(path));
    }
    return refs;
}

bool FilesystemEndpointWatcher::isWithinRoots(const QString& path) const
{
    const QString standardized = standardizedPath(path);
    return std::any_of(rootPaths_.begin(), rootPaths_.end(), [&](const QString& root) {
        return standardized == root || standardized.startsWith(prefixOf(root));
    });
}

bool FilesystemEndpointWatcher::isInScope(const QString& path) const
{
    const QString standardized = standardizedPath(path);
    if (recursive_) {
        return std::any_of(rootPaths_.begin(), rootPaths_.end(), [&](const QString& root) {
            return standardized != root && standardized.startsWith(prefixOf(root));
        });
    }
    if (standardized == u"/")
        return false;
    return rootPaths_.contains(parentPath(standardized));
}

bool FilesystemEndpointWatcher::updateKnownFolders(const QString& path, std::uint32_t flags)
{
    const QString folder = standardizedPath(path);
    if (!isInScope(folder))
        return false;
    const QFileInfo info(folder);
    const bool known = knownFolderPaths_.contains(folder);
    if (!(flags & Event::itemIsDir) && !known)
        return false;
    if (info.exists() && info.isDir()) {
        if (known)
            return false;
        knownFolderPaths_.insert(folder);
        return true;
    }
    if (!known)
        return false;
    knownFolderPaths_.remove(folder);
    if (recursive_) {
        const QString below = prefixOf(folder);
        for (auto it = knownFolderPaths_.begin(); it != knownFolderPaths_.end();) {
            if (it->startsWith(below))
                it = knownFolderPaths_.erase(it);
            else
                ++it;
        }
    }
    return true;
}

std::optional<FilesystemEndpointWatcher::CullableChange>
FilesystemEndpointWatcher::cullableChange(const QString& path, std::uint32_t flags) const
{
    const QString standardized = standardizedPath(path);
    if (!isInScope(standardized))
        return std::nullopt;
    if (flags & Event::itemIsDir) {
        if (recursive_ && (flags & (Event::itemRemoved | Event::itemRenamed)))
            return CullableChange{CullableChange::Kind::listing, {}};
        return std::nullopt;
    }
    const MediaAssetKind kind = mediaAssetKindFromFileExtension(pathExtension(standardized));
    if (kind == MediaAssetKind::unsupported)
        return std::nullopt;
    const CullableRef ref = cullableRef(standardized);
    const bool isXMP = kind == MediaAssetKind::xmp;
    if (flags & Event::structuralChange)
        return CullableChange{isXMP ? CullableChange::Kind::structuralMetadata : CullableChange::Kind::structural, ref};
    return CullableChange{isXMP ? CullableChange::Kind::loadedMetadata : CullableChange::Kind::loaded, ref};
}

void FilesystemEndpointWatcher::handleEvents(const std::vector<FilesystemEvent>& events)
{
    bool needsRescan = false;
    bool foldersChanged = false;
    bool listingChanged = false;
    QSet<QString> touchedFolders;
    TargetedChanges unattributed;
    // Ordered by the identifier's text, the order the signals go out in.
    std::map<QString, std::pair<MediaEndpointMutationID, TargetedChanges>> attributed;

    for (const auto& event : events) {
        const QString path = standardizedPath(event.path);
        if ((event.flags & Event::droppedEvents) && isWithinRoots(path))
            needsRescan = true;
        if (event.flags & Event::rootChanged) {
            if (rootPaths_.contains(path)) {
                knownCullableRefsByDirectory_ = collectCullableRefsByDirectory();
                send(MediaEndpointChangeSignal::reset());
                return;
            }
            if (isWithinRoots(path))
                needsRescan = true;
        }
        if (updateKnownFolders(path, event.flags))
            foldersChanged = true;

        const auto change = cullableChange(path, event.flags);
        if (!change)
            continue;
        if (change->kind == CullableChange::Kind::listing) {
            listingChanged = true;
            continue;
        }
        if (change->kind == CullableChange::Kind::structural ||
            change->kind == CullableChange::Kind::structuralMetadata) {
            if (const auto filePath = localPathFromFileURLText(change->ref.rawValue))
                touchedFolders.insert(parentPath(*filePath));
        }
        QSet<MediaEndpointMutationID> ids;
        if ((event.flags & Event::ownEvent) && environment_.consumeMutationIDs)
            ids = environment_.consumeMutationIDs(path);
        if (ids.isEmpty()) {
            unattributed.insert(*change);
            continue;
        }
        for (const auto& id : ids) {
            auto& entry = attributed[id.rawValue.toString(QUuid::WithoutBraces)];
            entry.first = id;
            entry.second.insert(*change);
        }
    }

    // Bring the known items up to date.
    if (needsRescan || listingChanged || foldersChanged) {
        const QSet<CullableRef> old = allRefs(knownCullableRefsByDirectory_);
        auto fresh = collectCullableRefsByDirectory();
        const QSet<CullableRef> current = allRefs(fresh);
        unattributed.structuralRefs.unite(QSet<CullableRef>(old).subtract(current));
        unattributed.structuralRefs.unite(QSet<CullableRef>(current).subtract(old));
        knownCullableRefsByDirectory_ = std::move(fresh);
        if (needsRescan)
            unattributed.loadedRefs.unite(QSet<CullableRef>(old).intersect(current));
    } else {
        for (const auto& folder : std::as_const(touchedFolders)) {
            const QSet<CullableRef> old = knownCullableRefsByDirectory_.value(folder);
            const QSet<CullableRef> current = currentCullableRefs(folder);
            unattributed.structuralRefs.unite(QSet<CullableRef>(old).subtract(current));
            unattributed.structuralRefs.unite(QSet<CullableRef>(current).subtract(old));
            if (current.isEmpty())
                knownCullableRefsByDirectory_.remove(folder);
            else
                knownCullableRefsByDirectory_.insert(folder, current);
        }
    }

    const bool anyChange =
        !unattributed.isEmpty() || std::any_of(attributed.begin(), attributed.end(),
                                               [](const auto& entry) { return !entry.second.second.isEmpty(); });
    if (!anyChange) {
        if (foldersChanged) {
            send(MediaEndpointChangeSignal::containersMayHaveChanged());
        } else {
            auto folders = collectFolderPaths();
            if (folders != knownFolderPaths_) {
                knownFolderPaths_ = std::move(folders);
                send(MediaEndpointChangeSignal::containersMayHaveChanged());
            }
        }
    } else if (foldersChanged) {
        send(MediaEndpointChangeSignal::containersMayHaveChanged());
    }
    for (auto& signal : unattributed.makeSignals())
        send(std::move(signal));
    for (const auto& [text, entry] : attributed) {
        for (auto& signal : entry.second.makeSignals())
            send(MediaEndpointChangeSignal::attributedToMutation(entry.first, std::move(signal)));
    }
}

void FilesystemEndpointWatcher::send(MediaEndpointChangeSignal signal) const
{
    continuation_.yield(std::move(signal));
}

} // namespace kestrum
