#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/model/ScopedURL.h"
#include "app/common/BackgroundCall.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/ConnectedCameraService.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "persistence/stores/BookmarkStore.h"
#include "persistence/stores/NetworkLocationStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vantrel {

namespace {

template <typename Value, typename Signal>
void assignNotifying(SourceSidebarState& state, Value& stored, Value value, Signal changed)
{
    if (stored == value)
        return;
    stored = std::move(value);
    emit(state.*changed)();
}

QString localPath(const QUrl& url)
{
    return QDir::cleanPath(url.isLocalFile() ? url.toLocalFile() : url.path());
}

} // namespace

std::vector<persistence::BookmarkRecord> SourceSidebarState::bookmarks() const
{
    return bookmarks_ ? bookmarks_->bookmarks() : std::vector<persistence::BookmarkRecord>{};
}

std::vector<persistence::NetworkLocationRecord> SourceSidebarState::networkLocations() const
{
    return networkLocations_ ? networkLocations_->locations() : std::vector<persistence::NetworkLocationRecord>{};
}

void SourceSidebarState::setBookmarkFolderNodes(QHash<QUuid, BookmarkFolderNode> nodes)
{
    assignNotifying(*this, bookmarkFolderNodes_, std::move(nodes), &SourceSidebarState::bookmarkFolderNodesChanged);
}

void SourceSidebarState::setNetworkLocationNodes(QHash<QUuid, BookmarkFolderNode> nodes)
{
    assignNotifying(*this, networkLocationNodes_, std::move(nodes), &SourceSidebarState::networkLocationNodesChanged);
}

void SourceSidebarState::setFTPSourceNodes(std::vector<FTPSourceNode> nodes)
{
    assignNotifying(*this, ftpSourceNodes_, std::move(nodes), &SourceSidebarState::ftpSourceNodesChanged);
}

void SourceSidebarState::setVolumeNodes(std::vector<VolumeNode> nodes)
{
    assignNotifying(*this, volumeNodes_, std::move(nodes), &SourceSidebarState::volumeNodesChanged);
}

void SourceSidebarState::setApplePhotosNodes(std::vector<ApplePhotosContainerNode> nodes)
{
    assignNotifying(*this, applePhotosNodes_, std::move(nodes), &SourceSidebarState::applePhotosNodesChanged);
}

void SourceSidebarState::setCameraService(std::shared_ptr<ConnectedCameraService> service)
{
    cameraService_ = std::move(service);
}

std::vector<ConnectedCamera> SourceSidebarState::cameras() const
{
    return cameraService_ ? cameraService_->cameras() : std::vector<ConnectedCamera>{};
}

void SourceSidebarState::setNetworkLocationResolution(const QUuid& locationID, std::optional<QUrl> mountedFolder)
{
    QHash<QUuid, QUrl> resolutions = networkLocationResolutions_;
    if (mountedFolder)
        resolutions.insert(locationID, *mountedFolder);
    else
        resolutions.remove(locationID);
    assignNotifying(*this, networkLocationResolutions_, std::move(resolutions),
                    &SourceSidebarState::networkLocationResolutionsChanged);
}

void SourceSidebarState::connectNetworkLocation(const QUuid& locationID, bool, bool reportsErrors,
                                                std::function<void(bool)> completion)
{
    auto answer = [completion = std::move(completion)](bool connected) {
        if (completion)
            completion(connected);
    };
    if (networkLocationResolutions_.contains(locationID)) {
        answer(true);
        return;
    }
    const std::vector<persistence::NetworkLocationRecord> locations = networkLocations();
    const bool isSaved =
        std::any_of(locations.begin(), locations.end(),
                    [&](const persistence::NetworkLocationRecord& each) { return each.id == locationID; });
    if (!isSaved || connectingNetworkLocations_.contains(locationID)) {
        answer(false);
        return;
    }
    // The share is where the location's root node says it is mounted.
    const auto root = networkLocationNodes_.constFind(locationID);
    const std::optional<QString> mountPath =
        root != networkLocationNodes_.constEnd() ? root->containerRawValue : std::optional<QString>{};
    connectingNetworkLocations_.insert(locationID);
    runInBackground(
        this, stop_.get_token(),
        [mountPath](std::stop_token) -> std::optional<QUrl> {
            if (!mountPath || mountPath->isEmpty())
                return std::nullopt;
            const QUrl url(*mountPath);
            const QString path = url.isLocalFile() ? url.toLocalFile() : QDir::cleanPath(*mountPath);
            if (!QFileInfo(path).isDir())
                return std::nullopt;
            return QUrl::fromLocalFile(QDir::cleanPath(path));
        },
        [this, locationID, reportsErrors, answer](std::optional<QUrl> mounted) {
            connectingNetworkLocations_.remove(locationID);
            if (!mounted) {
                if (reportsErrors)
                    setErrorMessage(tr("The NAS is not connected."));
                answer(false);
                return;
            }
            setNetworkLocationResolution(locationID, mounted);
            answer(true);
        },
        [this, locationID, answer](std::exception_ptr) {
            connectingNetworkLocations_.remove(locationID);
            answer(false);
        });
}

void SourceSidebarState::addSavedFolder(const QUrl& folderURL, bool includesSubfolders,
                                        std::function<void()> completion)
{
    auto finish = [&completion] {
        if (completion)
            completion();
    };
    if (!bookmarks_) {
        setErrorMessage(tr("Bookmarks are still loading. Please try again."));
        finish();
        return;
    }
    const QString path = localPath(folderURL);
    persistence::BookmarkRecord record;
    record.id = QUuid::createUuid();
    record.name = folderSelectionTitle(QUrl::fromLocalFile(path));
    record.urlPath = path;
    record.isRecursive = includesSubfolders;
    record.dateAdded = QDateTime::currentDateTimeUtc();
    qint64 lastOrder = -1;
    for (const persistence::BookmarkRecord& saved : bookmarks_->bookmarks())
        lastOrder = std::max(lastOrder, saved.sortOrder);
    record.sortOrder = lastOrder + 1;
    try {
        record.bookmarkData = kestrum::ScopedURL::makeBookmarkData(QUrl::fromLocalFile(path),
                                                                   kestrum::ScopedURL::AccessMode::securityScoped);
        bookmarks_->add(record);
    } catch (...) {
        setErrorMessage(kestrum::errorDescription(std::current_exception()));
    }
    finish();
}

std::optional<MediaSourceSelection>
SourceSidebarState::selectionForVolumeFolder(const VolumeNode& node, const QUrl& folderURL, bool includesSubfolders)
{
    const QString rootPath = localPath(node.volumeRootURL.isEmpty() ? node.url : node.volumeRootURL);
    const QString path = localPath(folderURL);
    const QString rootPrefix = rootPath.endsWith(u'/') ? rootPath : rootPath + u'/';
    if (path != rootPath && !path.startsWith(rootPrefix)) {
        setErrorMessage(tr("Could not resolve the selected volume folder."));
        return std::nullopt;
    }
    const QUrl folder = QUrl::fromLocalFile(path);
    QByteArray bookmark;
    try {
        bookmark = kestrum::ScopedURL::makeBookmarkData(folder, kestrum::ScopedURL::AccessMode::direct);
    } catch (...) {
        setErrorMessage(kestrum::errorDescription(std::current_exception()));
        return std::nullopt;
    }
    MediaSourceSelection selection =
        makeFolderSelection(folder, std::move(bookmark), includesSubfolders, kestrum::ScopedURL::AccessMode::direct);
    if (path == rootPath)
        selection.title = node.name;
    return selection;
}

std::optional<MediaSourceSelection>
SourceSidebarState::selectionForApplePhotosNode(const ApplePhotosContainerNode& node)
{
    return makeApplePhotosNodeSelection(node);
}

} // namespace vantrel
