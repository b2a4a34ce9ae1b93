#include "Kestrum/filesystem/FilesystemContainerBrowser.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/model/PathText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kestrum {

namespace fs = std::filesystem;

namespace {

using Capabilities = MediaSourceContainerCapabilities;

// 39: what every folder of the tree allows; nothing is created, deleted,
// reordered or renamed from the sidebar.
constexpr Capabilities folderCapabilities = Capabilities::canBrowseAssets | Capabilities::isFileSystemFolder |
                                            Capabilities::canContainChildren | Capabilities::canImportAssets;

fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString nameOf(const fs::directory_entry& entry)
{
    return QFile::decodeName(QByteArray::fromStdString(entry.path().filename().native()));
}

bool isHidden(const fs::directory_entry& entry)
{
    return entry.path().filename().native().starts_with('.');
}

// An absolute path with "." and ".." segments and repeated separators
// removed; symbolic links are left as they are. Nothing for a relative path.
std::optional<QString> standardizedPath(const QString& path)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return QDir::cleanPath(path);
}

std::optional<QString> localFolderPath(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    return standardizedPath(url.toLocalFile());
}

// The text by which a folder is addressed and opened; the same text every
// time the same folder is listed, so expanded containers match by text.
QString folderURLText(const QString& folderPath)
{
    return fileURLText(folderPath, true);
}

// What an entry is, judged by the entry itself: a symbolic link is not
// followed, so a link to a folder is no folder. Linux has no packages
// (folders shown as a single document), so no folder is one.
struct EntryFlags {
    bool isDirectory = false;
    bool isPackage = false;
};

std::optional<EntryFlags> readFlags(const fs::directory_entry& entry)
{
    std::error_code error;
    const fs::file_status status = entry.symlink_status(error);
    if (error)
        return std::nullopt;
    return EntryFlags{fs::is_directory(status), false};
}

bool isSubfolder(const EntryFlags& flags)
{
    return flags.isDirectory && !flags.isPackage;
}

struct ChildFolder {
    QString name;
    QString path;
};

// Finder order of the names; folders whose names compare equal keep the
// order in which they were listed.
void sortFolders(std::vector<ChildFolder>& folders)
{
    std::stable_sort(folders.begin(), folders.end(), [](const ChildFolder& a, const ChildFolder& b) {
        return localizedStandardLess(a.name, b.name);
    });
}

// The visible subfolders of `folderPath` in Finder order. An entry whose
// flags cannot be read is left out. When the folder cannot be read, `error`
// is set and nothing is returned.
std::vector<ChildFolder> childFolders(const QString& folderPath, std::error_code& error)
{
    std::vector<ChildFolder> folders;
    fs::directory_iterator it(nativePath(folderPath), error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        if (isHidden(*it))
            continue;
        const auto flags = readFlags(*it);
        if (!flags || !isSubfolder(*flags))
            continue;
        const QString name = nameOf(*it);
        folders.push_back({name, QDir::cleanPath(folderPath + u'/' + name)});
    }
    if (error)
        return {};
    sortFolders(folders);
    return folders;
}

// Whether `folderPath` has a visible subfolder: true at the first one found;
// false when none; nothing when the folder cannot be opened, or when an
// entry or the enumeration failed before a subfolder was found.
std::optional<bool> probeChildFolders(const QString& folderPath)
{
    std::error_code error;
    fs::directory_iterator it(nativePath(folderPath), error);
    if (error)
        return std::nullopt;
    bool failed = false;
    for (const fs::directory_iterator end; it != end;) {
        if (!isHidden(*it)) {
            const auto flags = readFlags(*it);
            if (!flags)
                failed = true;
            else if (isSubfolder(*flags))
                return true;
        }
        it.increment(error);
        if (error) {
            failed = true;
            break;
        }
    }
    if (failed)
        return std::nullopt;
    return false;
}

// The folder a container raw value names, as a standardized absolute path:
// a "file:/path" text is taken literally as the path after "file:", then a
// file URL text is read as a URL, then a text beginning with "/" as a path.
std::optional<QString> folderPathFromRawValue(const QString& rawValue)
{
    if (rawValue.startsWith(u"file:/") && !rawValue.startsWith(u"file://"))
        return standardizedPath(rawValue.mid(5));
    if (const auto path = localPathFromFileURLText(rawValue))
        return standardizedPath(*path);
    if (rawValue.startsWith(u'/'))
        return standardizedPath(rawValue);
    return std::nullopt;
}

bool isSameOrInside(const QString& path, const QString& rootPath)
{
    if (path == rootPath)
        return true;
    const QString prefix = rootPath.endsWith(u'/') ? rootPath : rootPath + u'/';
    return path.startsWith(prefix);
}

struct ResolvedContainer {
    const FilesystemContainerRoot* root = nullptr;
    QString folderPath;
};

// The root a container raw value belongs to and the folder it names: a root
// addressed by its id, else the first root whose folder is or contains the
// named folder.
std::optional<ResolvedContainer> resolveContainer(const std::vector<FilesystemContainerRoot>& roots,
                                                  const QString& rawValue)
{
    for (const auto& root : roots) {
        if (root.id != rawValue)
            continue;
        const auto path = localFolderPath(root.scopedURL->url());
        if (!path)
            return std::nullopt;
        return ResolvedContainer{&root, *path};
    }
    const auto candidate = folderPathFromRawValue(rawValue);
    if (!candidate)
        return std::nullopt;
    for (const auto& root : roots) {
        const auto rootPath = localFolderPath(root.scopedURL->url());
        if (rootPath && isSameOrInside(*candidate, *rootPath))
            return ResolvedContainer{&root, *candidate};
    }
    return std::nullopt;
}

// Runs `read` under the root's scoped access, started before and stopped
// after when the start succeeded.
template <typename Read> auto underAccessOf(const FilesystemContainerRoot& root, Read&& read)
{
    return root.scopedURL->withSecurityScopedAccess([&](const QUrl&) { return read(); });
}

MediaSourceContainerListing disconnectedListing(MediaEndpointDisconnectionReason reason,
                                                std::optional<QString> message = std::nullopt)
{
    return {{}, MediaEndpointConnectionState::disconnected(std::move(reason)), std::move(message)};
}

} // namespace

FilesystemContainerBrowser::FilesystemContainerBrowser(PersistentMediaSourceID sourceID,
                                                       std::vector<FilesystemContainerRoot> roots,
                                                       bool eagerlyProbesChildFolders)
    : sourceID_(std::move(sourceID)), roots_(std::move(roots)), eagerlyProbesChildFolders_(eagerlyProbesChildFolders)
{
}

MediaSourceContainerListing FilesystemContainerBrowser::loadRootListing(std::stop_token /*stop*/)
{
    MediaSourceContainerListing listing;
    listing.nodes.reserve(roots_.size());
    bool someRootUnknown = false;
    for (const auto& root : roots_) {
        const auto path = localFolderPath(root.scopedURL->url());
        const std::optional<bool> hasChildren =
            underAccessOf(root, [&] { return path ? probeChildFolders(*path) : std::nullopt; });
        someRootUnknown = someRootUnknown || !hasChildren;

        MediaSourceContainerNode node;
        node.id = {sourceID_, root.id};
        node.displayName = root.displayName;
        node.kind = MediaSourceContainerNodeKind::sourceRoot;
        node.containerRawValue = path ? folderURLText(*path) : root.scopedURL->url().toString(QUrl::FullyEncoded);
        node.hasChildren = hasChildren;
        node.capabilities = folderCapabilities;
        listing.nodes.push_back(std::move(node));
    }
    if (someRootUnknown)
        listing.connectionState =
            MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::rootUnavailable());
    return listing;
}

MediaSourceContainerListing FilesystemContainerBrowser::loadContainerListing(const MediaSourceContainerID& container,
                                                                             std::stop_token /*stop*/)
{
    if (container.sourceID != sourceID_)
        return disconnectedListing(MediaEndpointDisconnectionReason::unknown(QCoreApplication::translate(
            "FilesystemContainerBrowser", "Container belongs to a different source")));

    const auto resolved = resolveContainer(roots_, container.rawValue);
    if (!resolved)
        return disconnectedListing(MediaEndpointDisconnectionReason::rootUnavailable());
    const FilesystemContainerRoot& root = *resolved->root;

    std::error_code error;
    const std::vector<ChildFolder> folders =
        underAccessOf(root, [&] { return childFolders(resolved->folderPath, error); });
    if (error)
        return disconnectedListing(MediaEndpointDisconnectionReason::rootUnavailable(),
                                   QString::fromLocal8Bit(error.message()));

    MediaSourceContainerListing listing;
    listing.nodes.reserve(folders.size());
    for (const auto& folder : folders) {
        MediaSourceContainerNode node;
        node.id = {sourceID_, folderURLText(folder.path)};
        node.parentID = container;
        node.displayName = folder.name;
        node.kind = MediaSourceContainerNodeKind::folder;
        node.containerRawValue = node.id.rawValue;
        if (eagerlyProbesChildFolders_)
            node.hasChildren = underAccessOf(root, [&] { return probeChildFolders(folder.path); });
        node.capabilities = folderCapabilities;
        listing.nodes.push_back(std::move(node));
    }
    return listing;
}

} // namespace kestrum
