#include "persistence/stores/BookmarkStore.h"

#include "persistence/base/PersistenceLoggers.h"

namespace vantrel::persistence {

BookmarkStore::BookmarkStore(std::shared_ptr<DatabaseConnection> database, QObject* parent)
    : QObject(parent), store_(std::move(database), lcBookmarkStore, "bookmarks")
{
}

void BookmarkStore::load()
{
    store_.load(
        bookmarks_, LoadFailure::emptyList, ListNotification::always,
        [](Database& database) {
            return fetchOrderedRecords<BookmarkRecord>(database, quotedIdentifier(BookmarkRecord::Columns::sortOrder));
        },
        [this] { emit bookmarksChanged(); });
}

void BookmarkStore::add(const BookmarkRecord& record)
{
    store_.write([&](Database& database) { addRecord(database, record); }, [this] { load(); });
}

void BookmarkStore::update(const BookmarkRecord& record)
{
    store_.write([&](Database& database) { updateExistingColumns(database, record); }, [this] { load(); });
}

void BookmarkStore::updateAll(const std::vector<BookmarkRecord>& records)
{
    store_.write(
        [&](Database& database) {
            for (const BookmarkRecord& record : records)
                updateExistingColumns(database, record);
        },
        [this] { load(); });
}

void BookmarkStore::remove(const QUuid& id)
{
    store_.write([&](Database& database) { deleteRecord<BookmarkRecord>(database, id); }, [this] { load(); });
}

void BookmarkStore::reorder(const std::vector<QUuid>& ids)
{
    store_.write([&](Database& database) { reorderRecords<BookmarkRecord>(database, ids); }, [this] { load(); });
}

} // namespace vantrel::persistence
