#include "persistence/base/Database.h"

#include "persistence/base/DatabaseError.h"

#include <sqlite3.h>

#include <memory>

namespace vantrel::persistence {

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

[[noreturn]] void throwStatementError(sqlite3* handle, int result, const QString& sql)
{
    const int extended = handle ? sqlite3_extended_errcode(handle) : result;
    const QString text = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(result));
    throw DatabaseError((extended & 0xff) == (result & 0xff) ? extended : result, text, sql);
}

StatementHandle prepareStatement(sqlite3* handle, const QString& sql, const DatabaseArguments& arguments)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &raw, nullptr);
    StatementHandle statement(raw);
    if (prepared != SQLITE_OK)
        throwStatementError(handle, prepared, sql);
    if (!statement)
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("empty statement"), sql);
    const int parameterCount = sqlite3_bind_parameter_count(raw);
    if (parameterCount != int(arguments.size()))
        throw DatabaseError(SQLITE_RANGE,
                            QStringLiteral("wrong number of statement arguments: %1 for %2 parameters")
                                .arg(arguments.size())
                                .arg(parameterCount),
                            sql);
    for (int index = 0; index < parameterCount; ++index) {
        const auto& storage = arguments[size_t(index)].storage();
        int bound = SQLITE_OK;
        if (const auto* integer = std::get_if<qint64>(&storage)) {
            bound = sqlite3_bind_int64(raw, index + 1, *integer);
        } else if (const auto* real = std::get_if<double>(&storage)) {
            bound = sqlite3_bind_double(raw, index + 1, *real);
        } else if (const auto* text = std::get_if<QString>(&storage)) {
            const QByteArray bytes = text->toUtf8();
            bound = sqlite3_bind_text64(raw, index + 1, bytes.constData(), sqlite3_uint64(bytes.size()),
                                        SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const auto* blob = std::get_if<QByteArray>(&storage)) {
            // An empty QByteArray has no data pointer; SQLite would bind NULL.
            bound = sqlite3_bind_blob64(raw, index + 1, blob->isEmpty() ? "" : blob->constData(),
                                        sqlite3_uint64(blob->size()), SQLITE_TRANSIENT);
        } else {
            bound = sqlite3_bind_null(raw, index + 1);
        }
        if (bound != SQLITE_OK)
            throwStatementError(handle, bound, sql);
    }
    return statement;
}

DatabaseValue columnValue(sqlite3_stmt* statement, int index)
{
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return DatabaseValue(qint64(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
        return DatabaseValue(sqlite3_column_double(statement, index));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        return DatabaseValue(QString::fromUtf8(text, sqlite3_column_bytes(statement, index)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, index));
        return DatabaseValue(QByteArray(data, sqlite3_column_bytes(statement, index)));
    }
    default:
        return DatabaseValue();
    }
}

// Steps the statement to its end, collecting at most `limit` rows (all when
// negative).
std::vector<DatabaseRow> runStatement(sqlite3* handle, const QString& sql, const DatabaseArguments& arguments,
                                      qsizetype limit)
{
    StatementHandle statement = prepareStatement(handle, sql, arguments);
    std::vector<DatabaseRow> rows;
    std::shared_ptr<QStringList> columns;
    const int columnCount = sqlite3_column_count(statement.get());
    for (;;) {
        const int stepped = sqlite3_step(statement.get());
        if (stepped == SQLITE_DONE)
            break;
        if (stepped != SQLITE_ROW)
            throwStatementError(handle, stepped, sql);
        if (limit >= 0 && qsizetype(rows.size()) >= limit) {
            if (limit > 0)
                break; // a fetch of the first rows needs no more
            continue;  // a statement run for its effect runs to its end
        }
        if (!columns) {
            columns = std::make_shared<QStringList>();
            for (int index = 0; index < columnCount; ++index)
                columns->append(QString::fromUtf8(sqlite3_column_name(statement.get(), index)));
        }
        std::vector<DatabaseValue> values;
        values.reserve(size_t(columnCount));
        for (int index = 0; index < columnCount; ++index)
            values.push_back(columnValue(statement.get(), index));
        rows.emplace_back(columns, std::move(values));
    }
    return rows;
}

} // namespace

void Database::execute(const QString& sql, const DatabaseArguments& arguments)
{
    runStatement(handle_, sql, arguments, 0);
}

std::vector<DatabaseRow> Database::fetchAll(const QString& sql, const DatabaseArguments& arguments)
{
    return runStatement(handle_, sql, arguments, -1);
}

std::optional<DatabaseRow> Database::fetchOne(const QString& sql, const DatabaseArguments& arguments)
{
    std::vector<DatabaseRow> rows = runStatement(handle_, sql, arguments, 1);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

std::optional<DatabaseValue> Database::fetchFirstValue(const QString& sql, const DatabaseArguments& arguments)
{
    const std::optional<DatabaseRow> row = fetchOne(sql, arguments);
    if (!row || row->size() == 0 || row->valueAt(0).isNull())
        return std::nullopt;
    return row->valueAt(0);
}

std::optional<QString> Database::fetchText(const QString& sql, const DatabaseArguments& arguments)
{
    const auto value = fetchFirstValue(sql, arguments);
    return value ? DatabaseRow::textOf(*value, QStringLiteral("0")) : std::nullopt;
}

std::optional<QByteArray> Database::fetchBytes(const QString& sql, const DatabaseArguments& arguments)
{
    const auto value = fetchFirstValue(sql, arguments);
    return value ? DatabaseRow::bytesOf(*value, QStringLiteral("0")) : std::nullopt;
}

std::optional<bool> Database::fetchBoolean(const QString& sql, const DatabaseArguments& arguments)
{
    const auto value = fetchFirstValue(sql, arguments);
    return value ? DatabaseRow::booleanOf(*value, QStringLiteral("0")) : std::nullopt;
}

std::optional<qint64> Database::fetchInteger(const QString& sql, const DatabaseArguments& arguments)
{
    const auto value = fetchFirstValue(sql, arguments);
    return value ? DatabaseRow::integerOf(*value, QStringLiteral("0")) : std::nullopt;
}

qint64 Database::changes() const
{
    return sqlite3_changes64(handle_);
}

bool Database::tableExists(const QString& table)
{
    return fetchFirstValue(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
        .has_value();
}

QStringList Database::columnNames(const QString& table)
{
    QStringList names;
    for (const DatabaseRow& row : fetchAll(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        names << row.text(QStringLiteral("name"));
    return names;
}

void Database::createTable(const TableDefinition& table, bool ifNotExists)
{
    execute(table.sql(ifNotExists));
}

void Database::addColumn(const QString& table, const ColumnDefinition& column)
{
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quotedIdentifier(table), column.sql()));
}

bool Database::addColumnWhenMissing(const QString& table, const ColumnDefinition& column)
{
    if (columnNames(table).contains(column.name))
        return false;
    addColumn(table, column);
    return true;
}

void Database::createIndex(const QString& name, const QString& table, const QStringList& columns, bool unique)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << quotedIdentifier(column);
    execute(QStringLiteral("CREATE %1INDEX %2 ON %3(%4)")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quotedIdentifier(name), quotedIdentifier(table),
                     quoted.join(QStringLiteral(", "))));
}

} // namespace vantrel::persistence
