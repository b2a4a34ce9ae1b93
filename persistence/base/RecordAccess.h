#pragma once

// Reading and writing row records. A record type R provides:
//   static inline const QString databaseTableName;          the table
//   static R fromRow(const DatabaseRow&);                   throws kestrum::DecodingError
//   std::vector<std::pair<QString, DatabaseValue>> columnValues() const;   every mapped column
//   QUuid id;                                               the primary key, column "id"
// and may set `static constexpr RecordConflictPolicy insertPolicy` (abort
// when absent). UUIDs are bound as lower-case text, so a statement that
// binds that text to compare `id` finds the row.

#include "persistence/base/Database.h"
#include "persistence/base/DatabaseError.h"

#include "Kestrum/core/Error.h"

#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

enum class RecordConflictPolicy { abort, replace };

// An update addressed a primary key that has no row.
class RecordNotFoundError : public kestrum::Error {
public:
    RecordNotFoundError(QString table, QString key) : table(std::move(table)), key(std::move(key)) {}
    QString message() const override { return QStringLiteral("Record not found in table %1: id = %2").arg(table, key); }
    QString table;
    QString key;
};

template <typename R> std::vector<R> fetchAllRecords(Database& database)
{
    std::vector<R> records;
    for (const DatabaseRow& row :
         database.fetchAll(QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(R::databaseTableName))))
        records.push_back(R::fromRow(row));
    return records;
}

template <typename R> std::optional<R> fetchRecord(Database& database, const QUuid& id)
{
    const auto row = database.fetchOne(
        QStringLiteral("SELECT * FROM %1 WHERE \"id\" = ?").arg(quotedIdentifier(R::databaseTableName)), {id});
    if (!row)
        return std::nullopt;
    return R::fromRow(*row);
}

namespace detail {
template <typename R> constexpr RecordConflictPolicy recordInsertPolicy()
{
    if constexpr (requires { R::insertPolicy; })
        return R::insertPolicy;
    else
        return RecordConflictPolicy::abort;
}
} // namespace detail

// Inserts the record under its own conflict policy, or `policy` when given.
// Replacing keeps the row (and what refers to it) and rewrites every mapped
// column; columns the record doesn't map keep their values.
template <typename R>
void insertRecord(Database& database, const R& record, std::optional<RecordConflictPolicy> policy = std::nullopt)
{
    const auto values = record.columnValues();
    QStringList columns;
    QStringList placeholders;
    QStringList assignments;
    DatabaseArguments arguments;
    for (const auto& [column, value] : values) {
        columns << quotedIdentifier(column);
        placeholders << QStringLiteral("?");
        if (column != QLatin1String("id"))
            assignments << QStringLiteral("%1 = excluded.%1").arg(quotedIdentifier(column));
        arguments.push_back(value);
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quotedIdentifier(R::databaseTableName), columns.join(QStringLiteral(", ")),
                           placeholders.join(QStringLiteral(", ")));
    if (policy.value_or(detail::recordInsertPolicy<R>()) == RecordConflictPolicy::replace)
        sql += assignments.isEmpty()
                   ? QStringLiteral(" ON CONFLICT (\"id\") DO NOTHING")
                   : QStringLiteral(" ON CONFLICT (\"id\") DO UPDATE SET ") + assignments.join(QStringLiteral(", "));
    database.execute(sql, arguments);
}

// Rewrites the row with the record's id from the record, writing only the
// columns the table has now: values the record maps for columns the table
// lacks are dropped, columns the record doesn't map keep their values, and
// the id itself is never rewritten. Runs inside the caller's write
// transaction; whether there was such a row.
template <typename R> bool updateExistingColumnsIfPresent(Database& database, const R& record)
{
    const QStringList tableColumns = database.columnNames(R::databaseTableName);
    QStringList assignments;
    DatabaseArguments arguments;
    for (const auto& [column, value] : record.columnValues()) {
        if (column == QLatin1String("id") || !tableColumns.contains(column))
            continue;
        assignments << QStringLiteral("%1 = ?").arg(quotedIdentifier(column));
        arguments.push_back(value);
    }
    // With nothing to write the statement still runs, so an unknown table
    // fails as the database reports it and a missing row is noticed.
    if (assignments.isEmpty())
        assignments << QStringLiteral("\"id\" = \"id\"");
    arguments.push_back(DatabaseValue(record.id));
    database.execute(QStringLiteral("UPDATE %1 SET %2 WHERE \"id\" = ?")
                         .arg(quotedIdentifier(R::databaseTableName), assignments.join(QStringLiteral(", "))),
                     arguments);
    return database.changes() > 0;
}

// The one way a stored row is rewritten from its record (see
// updateExistingColumnsIfPresent); throws RecordNotFoundError naming the
// table and the id when there is no such row.
template <typename R> void updateExistingColumns(Database& database, const R& record)
{
    if (!updateExistingColumnsIfPresent(database, record))
        throw RecordNotFoundError(R::databaseTableName, DatabaseValue::uuidText(record.id));
}

// Deletes the row with the id; whether there was one.
template <typename R> bool deleteRecord(Database& database, const QUuid& id)
{
    database.execute(QStringLiteral("DELETE FROM %1 WHERE \"id\" = ?").arg(quotedIdentifier(R::databaseTableName)),
                     {id});
    return database.changes() > 0;
}

} // namespace vantrel::persistence
