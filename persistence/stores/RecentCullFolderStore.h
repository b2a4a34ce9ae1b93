#pragma once

#include "persistence/RecentFolderRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel::persistence {

// The folders opened recently for culling, newest first. Lives on the GUI
// thread; a failed load empties the list. Recent folders are not
// synchronised.
class RecentCullFolderStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::RecentFolderRecord> recentFolders READ recentFolders NOTIFY
                   recentFoldersChanged)

public:
    explicit RecentCullFolderStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);

    const std::vector<RecentFolderRecord>& recentFolders() const { return recentFolders_; }

    void load();

    // The listed entry with this path and recursive flag, if any.
    std::optional<RecentFolderRecord> entry(const QString& path, bool isRecursive) const;

    // Deletes every entry and reloads; a failure is logged and leaves the
    // list as it was.
    void clearRecentFolders();

signals:
    void recentFoldersChanged();

private:
    FeatureStore store_;
    std::vector<RecentFolderRecord> recentFolders_;
};

} // namespace vantrel::persistence
