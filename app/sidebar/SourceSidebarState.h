#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace vantrel::persistence {
class BookmarkStore;
class FTPServerStore;
class NetworkLocationStore;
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

signals:
    void storesAttached();

private:
    std::shared_ptr<persistence::BookmarkStore> bookmarks_;
    std::shared_ptr<persistence::NetworkLocationStore> networkLocations_;
    std::shared_ptr<persistence::FTPServerStore> ftpServers_;
};

} // namespace vantrel
