#pragma once

// The shape every feature store of the application database shares.
//
// A list store is a QObject living on the GUI thread. It keeps the rows of
// its table in one list (a Q_PROPERTY with a change signal), loads them when
// asked and reads them back after each of its own writes; nothing edits the
// list in place. A plain store keeps no rows and answers each call from the
// database. Both hold their state in a FeatureStore:
//
//     class BookmarkStore : public QObject {
//         Q_OBJECT
//         Q_PROPERTY(std::vector<BookmarkRecord> bookmarks READ bookmarks NOTIFY bookmarksChanged)
//     public:
//         explicit BookmarkStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);
//         void load();
//         void add(const BookmarkRecord& record);
//         ...
//     signals:
//         void bookmarksChanged();
//     private:
//         FeatureStore store_;
//         std::vector<BookmarkRecord> bookmarks_;
//     };
//
//     BookmarkStore::BookmarkStore(std::shared_ptr<DatabaseConnection> database, QObject* parent)
//         : QObject(parent), store_(std::move(database), lcBookmarkStore, "bookmarks") {}
//
//     void BookmarkStore::load()
//     {
//         store_.load(bookmarks_, LoadFailure::emptyList, ListNotification::always,
//                     [](Database& database) { return fetchOrderedRecords<BookmarkRecord>(database, "\"sortOrder\"");
//                     }, [this] { emit bookmarksChanged(); });
//     }
//
//     void BookmarkStore::add(const BookmarkRecord& record)
//     {
//         store_.write([&](Database& database) { addRecord(database, record); }, [this] { load(); });
//     }
//
// Load runs one read. On success the list becomes the fetched rows in the
// query's order; with ListNotification::onlyWhenChanged (records with value
// equality) an equal list is assigned without a signal, otherwise every load
// signals. On failure it logs "Failed to load <noun>: <description>" at
// error level on the store's category and empties or keeps the list; it
// never throws.
//
// Write runs the operation's database steps as one write transaction. A
// failing step rolls everything back and its error reaches the caller
// unchanged and unlogged: no reload, no hook. After the commit it reloads
// and then calls the sync-change hook once (stores whose rows are
// synchronised between devices have one). The reload and the hook run
// outside the transaction, since an access of the connection can't start
// another. Checks a store makes on its arguments run before write().
//
// The usual operations on a record type R (see RecordAccess.h for what R
// provides; it also has a `sortOrder`): addRecord (a plain insert that fails
// on an existing id), updateExistingColumns (RecordNotFoundError when the id has no
// row), deleteRecord (an unknown id is no error) and reorderRecords. A store
// writes exactly the ids, dates and sort orders its caller put into the
// records.

#include "persistence/base/DatabaseConnection.h"
#include "persistence/base/RecordAccess.h"

#include <QLoggingCategory>
#include <QString>
#include <QUuid>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// What a failed load does to the list.
enum class LoadFailure { emptyList, keepList };

// Whether assigning a list equal to the held one signals.
enum class ListNotification { always, onlyWhenChanged };

// A logging category function as PersistenceLoggers.h declares them.
using LoggingCategoryFunction = const QLoggingCategory& (*)();

// The description of a failure as the stores log it.
QString featureStoreErrorDescription(const std::exception& error);

// Logs "<action>: <description>" at error level on `category`, for example
// logFeatureStoreFailure(lcCustomOrderStore, "Failed to save custom orders", error).
void logFeatureStoreFailure(LoggingCategoryFunction category, const char* action, const std::exception& error);

// Replaces `list` by `fresh`; whether observers must be told. With
// onlyWhenChanged an equal list is assigned silently.
template <typename R> bool replaceFeatureList(std::vector<R>& list, std::vector<R> fresh, ListNotification notification)
{
    bool changed = true;
    if (notification == ListNotification::onlyWhenChanged) {
        if constexpr (std::equality_comparable<R>)
            changed = !(list == fresh);
    }
    list = std::move(fresh);
    return changed;
}

class FeatureStore {
public:
    // `noun` names the store's rows in its load failure ("bookmarks").
    FeatureStore(std::shared_ptr<DatabaseConnection> database, LoggingCategoryFunction category, const char* noun,
                 std::function<void()> onSyncChange = {});

    DatabaseConnection& database() const { return *database_; }
    const std::shared_ptr<DatabaseConnection>& connection() const { return database_; }
    LoggingCategoryFunction category() const { return category_; }
    const std::function<void()>& onSyncChange() const { return onSyncChange_; }

    // Reads the rows with `query(Database&) -> std::vector<R>` and replaces
    // `list`, calling `notify` when observers must be told. A failure is
    // logged; the list is then emptied (notifying unless it already was
    // empty and equality applies) or kept.
    template <typename R, typename Query, typename Notify>
    void load(std::vector<R>& list, LoadFailure failure, ListNotification notification, Query&& query,
              Notify&& notify) const
    {
        std::optional<std::vector<R>> fetched;
        try {
            fetched = database_->read(std::forward<Query>(query));
        } catch (const std::exception& error) {
            if (failure == LoadFailure::emptyList && replaceFeatureList(list, {}, notification))
                notify();
            logLoadFailure(error);
            return;
        }
        if (replaceFeatureList(list, std::move(*fetched), notification))
            notify();
    }

    // Runs `body(Database&)` in one write transaction; after the commit
    // calls `reload()` and then the sync-change hook. Returns what `body`
    // returns; throws what it throws.
    template <typename Body, typename Reload> auto write(Body&& body, Reload&& reload) const
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Body&, Database&>>) {
            database_->write(std::forward<Body>(body));
            afterWrite(reload);
        } else {
            auto result = database_->write(std::forward<Body>(body));
            afterWrite(reload);
            return result;
        }
    }

private:
    template <typename Reload> void afterWrite(Reload& reload) const
    {
        reload();
        if (onSyncChange_)
            onSyncChange_();
    }
    void logLoadFailure(const std::exception& error) const;

    std::shared_ptr<DatabaseConnection> database_;
    LoggingCategoryFunction category_;
    const char* noun_;
    std::function<void()> onSyncChange_;
};

// Every row of R's table ordered by `orderBy` (an SQL ordering of the
// code's own column names, e.g. "\"sortOrder\", \"name\""), optionally
// restricted by `where` with its bound `arguments`.
template <typename R>
std::vector<R> fetchOrderedRecords(Database& database, const QString& orderBy, const QString& where = {},
                                   const DatabaseArguments& arguments = {})
{
    QString sql = QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(R::databaseTableName));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + orderBy;
    std::vector<R> records;
    for (const DatabaseRow& row : database.fetchAll(sql, arguments))
        records.push_back(R::fromRow(row));
    return records;
}

// A plain insert of every field: fails when a row has the record's id.
template <typename R> void addRecord(Database& database, const R& record)
{
    insertRecord(database, record, RecordConflictPolicy::abort);
}

// Gives each listed row its zero-based position in `ids` as sortOrder and
// updates it. Ids without a row, and rows `accepts` refuses, are skipped
// and leave their position unused; an id given twice ends with its later
// position. Unlisted rows keep their order.
template <typename R, typename Accepts>
void reorderRecords(Database& database, const std::vector<QUuid>& ids, Accepts&& accepts)
{
    for (std::size_t position = 0; position < ids.size(); ++position) {
        std::optional<R> record = fetchRecord<R>(database, ids[position]);
        if (!record || !accepts(*record))
            continue;
        record->sortOrder = static_cast<qint64>(position);
        updateExistingColumns(database, *record);
    }
}

template <typename R> void reorderRecords(Database& database, const std::vector<QUuid>& ids)
{
    reorderRecords<R>(database, ids, [](const R&) { return true; });
}

} // namespace vantrel::persistence
