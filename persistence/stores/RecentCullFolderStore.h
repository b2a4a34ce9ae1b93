#pragma once

#include "persistence/records/RecentFolderRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class ScopedURL;
}

namespace vantrel::persistence {

// The folders opened recently as sources, newest first, at most ten. Lives
// on the GUI thread. Every load first drops the entries beyond the ten
// latest, in the same write, and every successful load announces the list,
// changed or not; a failed load keeps it. Recent folders are not
// synchronised. The operations that don't throw log their failures; the
// throwing ones pass the database error on unlogged. Either way a failed
// write leaves the table and the list as they were.
class RecentCullFolderStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::RecentFolderRecord> recentFolders READ recentFolders NOTIFY
                   recentFoldersChanged)

public:
    static constexpr int recentFolderLimit = 10;

    explicit RecentCullFolderStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);

    const std::vector<RecentFolderRecord>& recentFolders() const { return recentFolders_; }

    void reload();

    // The listed entry with this path and recursive flag, if any.
    std::optional<RecentFolderRecord> entry(const QString& path, bool isRecursive) const;

    // Records the folder (cleaned of "." and ".." components) as the newest
    // entry, replacing the entry of the same path and recursive flag. When
    // no bookmark can be made of it, logs and records nothing.
    void recordAccess(const kestrum::ScopedURL& folder, bool includesSubfolders);
    // Replaces the entries of the record's path and flag by the record and
    // keeps the `limit` latest entries. Throws the database error.
    void insert(const RecentFolderRecord& record, int limit);
    // The entry's folder as a usable URL, or nothing when it is gone. An
    // entry whose bookmark is stale, doesn't resolve or names nothing is
    // removed; the stored path stands in for a bookmark that doesn't resolve.
    std::optional<QUrl> resolveURL(const RecentFolderRecord& entry);
    // Removes the entries of the path, recursive or not.
    void removeFolder(const QString& path);
    // An unknown id is no error. Throws the database error.
    void deleteEntry(const QUuid& id);
    // Removes every entry; clear logs a failure, deleteAll throws it.
    void clear();
    void deleteAll();

    // The folder's last path component trimmed of white space; the whole
    // path when that is empty.
    static QString displayName(const QUrl& folder);

signals:
    void recentFoldersChanged();

private:
    void removeStale(const RecentFolderRecord& entry);

    FeatureStore store_;
    std::vector<RecentFolderRecord> recentFolders_;
};

} // namespace vantrel::persistence
