#pragma once

#include "persistence/base/DatabaseRow.h"
#include "persistence/base/DatabaseValue.h"
#include "persistence/base/TableDefinition.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct sqlite3;

namespace vantrel::persistence {

// The statements and schema facilities of one database access. A Database
// exists only inside an access of its DatabaseConnection (read, write or
// exclusive), which runs one at a time; it must not escape that call.
// Every value is bound as an argument; SQL text is built only from the
// code's own names. Each member throws DatabaseError (decoding a row throws
// kestrum::DecodingError).
class Database {
public:
    explicit Database(sqlite3* handle) : handle_(handle) {}

    // Statements.
    void execute(const QString& sql, const DatabaseArguments& arguments = {});
    std::vector<DatabaseRow> fetchAll(const QString& sql, const DatabaseArguments& arguments = {});
    std::optional<DatabaseRow> fetchOne(const QString& sql, const DatabaseArguments& arguments = {});
    // The first column of the first row; nothing for no row or NULL.
    std::optional<DatabaseValue> fetchFirstValue(const QString& sql, const DatabaseArguments& arguments = {});
    std::optional<QString> fetchText(const QString& sql, const DatabaseArguments& arguments = {});
    std::optional<QByteArray> fetchBytes(const QString& sql, const DatabaseArguments& arguments = {});
    std::optional<bool> fetchBoolean(const QString& sql, const DatabaseArguments& arguments = {});
    std::optional<qint64> fetchInteger(const QString& sql, const DatabaseArguments& arguments = {});
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;

    // Schema.
    bool tableExists(const QString& table);
    // The table's column names in table order; empty when there is no table.
    QStringList columnNames(const QString& table);
    void createTable(const TableDefinition& table, bool ifNotExists = false);
    void addColumn(const QString& table, const ColumnDefinition& column);
    // Adds the column unless the table already has one of that name; true
    // when it was added.
    bool addColumnWhenMissing(const QString& table, const ColumnDefinition& column);
    void createIndex(const QString& name, const QString& table, const QStringList& columns, bool unique = false);

    sqlite3* handle() const { return handle_; }

private:
    sqlite3* handle_;
};

} // namespace vantrel::persistence
