#pragma once

#include "app/browser/RunningActivityProgress.h"
#include "app/sidebar/BookmarkFolderNode.h"
#include "app/state/MediaSourceSelection.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel::persistence {
class BookmarkStore;
class FTPServerStore;
class NetworkLocationStore;
struct BookmarkRecord;
struct NetworkLocationRecord;
} // namespace vantrel::persistence

namespace vantrel {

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
    const std::shared_ptr<persistence::BookmarkStore>& bookmarks() const { return bookmarks_; }
    const std::shared_ptr<persistence::NetworkLocationStore>& networkLocations() const { return networkLocations_; }
    const std::shared_ptr<persistence::FTPServerStore>& ftpServers() const { return ftpServers_; }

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
};

} // namespace vantrel
