#include "persistence/stores/RecentCullFolderStore.h"

#include "persistence/base/PersistenceLoggers.h"

#include "Kestrum/model/ScopedURL.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace vantrel::persistence {

namespace {

// Deletes the entries beyond the `limit` latest. Entries with equal dates
// keep the order the database returns them in.
void pruneRecentFolders(Database& database, int limit)
{
    const auto rows = database.fetchAll(QStringLiteral("SELECT id FROM recent_folders ORDER BY dateAccessed DESC"));
    if (rows.size() <= std::size_t(std::max(limit, 0)))
        return;
    QStringList placeholders;
    DatabaseArguments arguments;
    for (std::size_t index = std::size_t(std::max(limit, 0)); index < rows.size(); ++index) {
        placeholders << QStringLiteral("?");
        arguments.push_back(rows[index].valueAt(0)); // the id exactly as stored
    }
    database.execute(QStringLiteral("DELETE FROM recent_folders WHERE id IN (%1)").arg(placeholders.join(u',')),
                     arguments);
}

void insertRecentFolder(Database& database, const RecentFolderRecord& record, int limit)
{
    database.execute(QStringLiteral("DELETE FROM recent_folders WHERE path = ? AND isRecursive = ?"),
                     {record.path, record.isRecursive});
    addRecord(database, record);
    pruneRecentFolders(database, limit);
}

} // namespace

RecentCullFolderStore::RecentCullFolderStore(std::shared_ptr<DatabaseConnection> database, QObject* parent)
    : QObject(parent), store_(std::move(database), lcRecentCullFolderStore, "recent cull folders")
{
}

void RecentCullFolderStore::reload()
{
    std::vector<RecentFolderRecord> loaded;
    try {
        loaded = store_.database().write([](Database& database) {
            pruneRecentFolders(database, recentFolderLimit);
            return fetchOrderedRecords<RecentFolderRecord>(
                database, quotedIdentifier(RecentFolderRecord::Columns::dateAccessed) + QStringLiteral(" DESC"));
        });
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcRecentCullFolderStore, "Failed to load recent cull folders", error);
        return;
    }
    recentFolders_ = std::move(loaded);
    emit recentFoldersChanged();
}

std::optional<RecentFolderRecord> RecentCullFolderStore::entry(const QString& path, bool isRecursive) const
{
    for (const RecentFolderRecord& record : recentFolders_) {
        if (record.path == path && record.isRecursive == isRecursive)
            return record;
    }
    return std::nullopt;
}

QString RecentCullFolderStore::displayName(const QUrl& folder)
{
    const QString path = folder.path();
    const QString name = path.section(u'/', -1).trimmed();
    return name.isEmpty() ? path : name;
}

void RecentCullFolderStore::recordAccess(const kestrum::ScopedURL& folder, bool includesSubfolders)
{
    const QUrl standardized = QUrl::fromLocalFile(QDir::cleanPath(folder.url().toLocalFile()));
    const QString path = standardized.toLocalFile();
    QByteArray bookmark;
    try {
        bookmark = kestrum::ScopedURL::makeBookmarkData(standardized, kestrum::ScopedURL::AccessMode::direct);
    } catch (const std::exception& error) {
        qCCritical(lcRecentCullFolderStore, "Skipping recent cull folder save because bookmark creation failed: %s: %s",
                   qUtf8Printable(path), qUtf8Printable(featureStoreErrorDescription(error)));
        return;
    }
    const RecentFolderRecord record{QUuid::createUuid(), displayName(standardized),      path, bookmark,
                                    includesSubfolders,  QDateTime::currentDateTimeUtc()};
    try {
        store_.write([&](Database& database) { insertRecentFolder(database, record, recentFolderLimit); },
                     [this] { reload(); });
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcRecentCullFolderStore, "Failed to save recent cull folder", error);
    }
}

void RecentCullFolderStore::insert(const RecentFolderRecord& record, int limit)
{
    store_.write([&](Database& database) { insertRecentFolder(database, record, limit); }, [this] { reload(); });
}

std::optional<QUrl> RecentCullFolderStore::resolveURL(const RecentFolderRecord& entry)
{
    std::optional<QUrl> resolved;
    bool isStale = false;
    try {
        const auto scoped =
            kestrum::ScopedURL::resolvingBookmark(entry.bookmarkData, kestrum::ScopedURL::AccessMode::direct);
        resolved = scoped->url();
        isStale = scoped->isBookmarkDataStale();
    } catch (const std::exception&) {
        // An unresolvable bookmark is never reported: the stored path stands in.
    }
    const QString checkedPath = resolved ? resolved->toLocalFile() : entry.path;
    const bool exists = QFileInfo::exists(checkedPath);
    std::optional<QUrl> result;
    if (exists)
        result = resolved ? *resolved : QUrl::fromLocalFile(entry.path);
    if (!resolved || isStale || !exists)
        removeStale(entry);
    return result;
}

void RecentCullFolderStore::removeStale(const RecentFolderRecord& entry)
{
    try {
        store_.write([&](Database& database) { deleteRecord<RecentFolderRecord>(database, entry.id); },
                     [this] { reload(); });
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcRecentCullFolderStore, "Failed to remove stale recent cull folder", error);
        return;
    }
    qCInfo(lcRecentCullFolderStore, "Removed stale recent cull folder: %s", qUtf8Printable(entry.path));
}

void RecentCullFolderStore::removeFolder(const QString& path)
{
    try {
        store_.write(
            [&](Database& database) {
                database.execute(QStringLiteral("DELETE FROM recent_folders WHERE path = ?"), {path});
            },
            [this] { reload(); });
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcRecentCullFolderStore, "Failed to remove recent cull folder", error);
    }
}

void RecentCullFolderStore::deleteEntry(const QUuid& id)
{
    store_.write([&](Database& database) { deleteRecord<RecentFolderRecord>(database, id); }, [this] { reload(); });
}

void RecentCullFolderStore::clear()
{
    try {
        deleteAll();
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcRecentCullFolderStore, "Failed to clear recent cull folders", error);
    }
}

void RecentCullFolderStore::deleteAll()
{
    store_.write([](Database& database) { database.execute(QStringLiteral("DELETE FROM recent_folders")); },
                 [this] { reload(); });
}

} // namespace vantrel::persistence
