#include "persistence/stores/RecentCullFolderStore.h"

#include "persistence/PersistenceLoggers.h"

namespace vantrel::persistence {

RecentCullFolderStore::RecentCullFolderStore(std::shared_ptr<DatabaseConnection> database, QObject* parent)
    : QObject(parent), store_(std::move(database), lcRecentCullFolderStore, "recent cull folders")
{
}

void RecentCullFolderStore::load()
{
    store_.load(
        recentFolders_, LoadFailure::emptyList, ListNotification::always,
        [](Database& database) {
            return fetchOrderedRecords<RecentFolderRecord>(
                database, quotedIdentifier(RecentFolderRecord::Columns::dateAccessed) + QStringLiteral(" DESC"));
        },
        [this] { emit recentFoldersChanged(); });
}

std::optional<RecentFolderRecord> RecentCullFolderStore::entry(const QString& path, bool isRecursive) const
{
    for (const RecentFolderRecord& record : recentFolders_) {
        if (record.path == path && record.isRecursive == isRecursive)
            return record;
    }
    return std::nullopt;
}

void RecentCullFolderStore::clearRecentFolders()
{
    try {
        store_.write(
            [](Database& database) {
                database.execute(QStringLiteral("DELETE FROM ") +
                                 quotedIdentifier(RecentFolderRecord::databaseTableName));
            },
            [this] { load(); });
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcRecentCullFolderStore, "Failed to clear recent cull folders", error);
    }
}

} // namespace vantrel::persistence
