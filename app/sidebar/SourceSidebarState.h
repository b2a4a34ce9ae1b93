#pragma once

#include "app/browser/RunningActivityProgress.h"
#include "app/sidebar/ApplePhotosContainerNode.h"
#include "app/sidebar/BookmarkFolderNode.h"
#include "app/sidebar/FTPSourceNode.h"
#include "app/sidebar/VolumeNode.h"
#include "app/state/MediaSourceSelection.h"
#include "persistence/records/BookmarkRecord.h"
#include "persistence/records/NetworkLocationRecord.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace vantrel::persistence {
class BookmarkStore;
class FTPServerStore;
class NetworkLocationStore;
} // namespace vantrel::persistence

namespace vantrel {

class ConnectedCameraService;

// The source sidebar's model. Without stores it shows no saved folders,
// network locations or FTP servers.
class SourceSidebarState : public QObject {
    Q_OBJECT

public:
    explicit SourceSidebarState(QObject* parent = nullptr);
    ~SourceSidebarState() override;

    // Gives the sidebar the stores of the open database; it loads its trees
    // from them.
    virtual void attachStores(std::shared_ptr<persistence::BookmarkStore> bookmarks,
                              std::shared_ptr<persistence::NetworkLocationStore> networkLocations,
                              std::shared_ptr<persistence::FTPServerStore> ftpServers);

    // Reads the Photos library's albums and folders again; without `force`
    // nothing happens when they are loaded already. `completion` runs on the
    // GUI thread when the load has finished.
    virtual void loadApplePhotosNodes(bool force, std::function<void()> completion);
    // Re-reads the saved-folder and network-location nodes whose folders
    // contain the standardized folder URL, so that new subfolders appear.
    virtual void refreshFolderNodes(const QUrl& folderURL, std::function<void()> completion);

    bool hasStores() const { return bookmarks_ != nullptr; }
    const std::shared_ptr<persistence::BookmarkStore>& bookmarkStore() const { return bookmarks_; }
    const std::shared_ptr<persistence::NetworkLocationStore>& networkLocationStore() const { return networkLocations_; }
    const std::shared_ptr<persistence::FTPServerStore>& ftpServerStore() const { return ftpServers_; }

    // ---- Source trees (SourceSidebarStateNodes.cpp) ----
    // The saved folders and network locations in the stores' order; empty
    // without stores.
    std::vector<persistence::BookmarkRecord> bookmarks() const;
    std::vector<persistence::NetworkLocationRecord> networkLocations() const;
    // The loaded trees: a saved folder's and a network location's root node
    // by the record's id (only for trees that were loaded), the remote
    // servers' root folders, the mounted volumes, the Photos library's root
    // nodes. Each setter notifies on change.
    const QHash<QUuid, BookmarkFolderNode>& bookmarkFolderNodes() const { return bookmarkFolderNodes_; }
    void setBookmarkFolderNodes(QHash<QUuid, BookmarkFolderNode> nodes);
    const QHash<QUuid, BookmarkFolderNode>& networkLocationNodes() const { return networkLocationNodes_; }
    void setNetworkLocationNodes(QHash<QUuid, BookmarkFolderNode> nodes);
    const std::vector<FTPSourceNode>& ftpSourceNodes() const { return ftpSourceNodes_; }
    void setFTPSourceNodes(std::vector<FTPSourceNode> nodes);
    const std::vector<VolumeNode>& volumeNodes() const { return volumeNodes_; }
    void setVolumeNodes(std::vector<VolumeNode> nodes);
    const std::vector<ApplePhotosContainerNode>& applePhotosNodes() const { return applePhotosNodes_; }
    void setApplePhotosNodes(std::vector<ApplePhotosContainerNode> nodes);
    // The connected cameras; none listed without a service.
    const std::shared_ptr<ConnectedCameraService>& cameraService() const { return cameraService_; }
    void setCameraService(std::shared_ptr<ConnectedCameraService> service);
    std::vector<ConnectedCamera> cameras() const;

    // The mounted folder of each connected network location, by location
    // id: an entry means mounted. Notifies on change.
    const QHash<QUuid, QUrl>& networkLocationResolutions() const { return networkLocationResolutions_; }
    void setNetworkLocationResolution(const QUuid& locationID, std::optional<QUrl> mountedFolder);
    // Connects the network location and answers whether it is mounted: at
    // once true when it is, false when no saved location has the id or a
    // connection of it is under way. Otherwise the location counts as
    // connecting until its share is found mounted at the folder of its root
    // node (true, recorded in the resolutions) or not (false; with
    // `reportsErrors` the sidebar's error line says so). The desktop mounts
    // shares; this looks for them and never asks for credentials, so
    // `allowsUserInteraction` changes nothing here.
    virtual void connectNetworkLocation(const QUuid& locationID, bool allowsUserInteraction, bool reportsErrors,
                                        std::function<void(bool connected)> completion);

    // Adds the folder to the saved folders (with its subfolders when asked)
    // under a new bookmark; while the saved folders are not loaded yet it
    // only says so on the error line. `completion` runs when done.
    virtual void addSavedFolder(const QUrl& folderURL, bool includesSubfolders, std::function<void()> completion = {});

    // A folder of a mounted volume as a source ("filesystem:" + folder path
    // + ":recursive=" + flag), under a plain bookmark. None, with the error
    // line set, for a folder outside the node's volume or one that cannot
    // be recorded.
    virtual std::optional<MediaSourceSelection> selectionForVolumeFolder(const VolumeNode& node, const QUrl& folderURL,
                                                                         bool includesSubfolders);
    // All Photos, an album or a smart album as a source; none for another
    // node without a container value.
    virtual std::optional<MediaSourceSelection> selectionForApplePhotosNode(const ApplePhotosContainerNode& node);
    // ---- end of source trees ----

    // ---- Media transfers and folder selections (SourceSidebarStateTransfers.cpp) ----
    // True while a copy or move onto a sidebar target runs; the rows
    // disable their move commands and drops meanwhile. Notifies on change.
    bool isPerformingMediaTransfer() const { return isPerformingMediaTransfer_; }
    void setIsPerformingMediaTransfer(bool performing);
    // The running transfer's progress; absent hides it. Notifies on change.
    const std::optional<RunningActivityProgress>& mediaTransferProgress() const { return mediaTransferProgress_; }
    void setMediaTransferProgress(std::optional<RunningActivityProgress> progress);
    // The sidebar's error line. Notifies on change.
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);

    // The folder of a saved-folder row as a source: the node's id (followed
    // by ":recursive" with subfolders), its name, its standardized path and
    // the access root resolved from the saved bookmark. None, with the
    // error line set, when the bookmark cannot be resolved.
    virtual std::optional<MediaSourceSelection> selectionForBookmarkFolder(const BookmarkFolderNode& node,
                                                                           const persistence::BookmarkRecord& bookmark,
                                                                           bool includesSubfolders);
    // A folder of a network location as a source ("network:" + location
    // UUID + ":" + path + ":recursive=" + flag). None, with "The NAS is not
    // connected." or "Could not resolve the selected NAS folder." on the
    // error line, when the share is not mounted or the folder is unknown.
    virtual std::optional<MediaSourceSelection>
    selectionForNetworkFolder(const BookmarkFolderNode& folder, const persistence::NetworkLocationRecord& location,
                              bool includesSubfolders);
    // ---- end of media transfers ----

signals:
    void storesAttached();
    void bookmarkFolderNodesChanged();
    void networkLocationNodesChanged();
    void networkLocationResolutionsChanged();
    void ftpSourceNodesChanged();
    void volumeNodesChanged();
    void applePhotosNodesChanged();
    void isPerformingMediaTransferChanged();
    void mediaTransferProgressChanged();
    void errorMessageChanged();

private:
    std::shared_ptr<persistence::BookmarkStore> bookmarks_;
    std::shared_ptr<persistence::NetworkLocationStore> networkLocations_;
    std::shared_ptr<persistence::FTPServerStore> ftpServers_;
    bool isPerformingMediaTransfer_ = false;
    std::optional<RunningActivityProgress> mediaTransferProgress_;
    std::optional<QString> errorMessage_;
    QHash<QUuid, BookmarkFolderNode> bookmarkFolderNodes_;
    QHash<QUuid, BookmarkFolderNode> networkLocationNodes_;
    std::vector<FTPSourceNode> ftpSourceNodes_;
    std::vector<VolumeNode> volumeNodes_;
    std::vector<ApplePhotosContainerNode> applePhotosNodes_;
    std::shared_ptr<ConnectedCameraService> cameraService_;
    QHash<QUuid, QUrl> networkLocationResolutions_;
    QSet<QUuid> connectingNetworkLocations_;
    std::stop_source stop_;
};

} // namespace vantrel
