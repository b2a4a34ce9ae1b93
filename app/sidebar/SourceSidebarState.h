#pragma once

#include <QObject>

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
