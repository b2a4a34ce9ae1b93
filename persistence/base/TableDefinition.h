#pragma once

#include "persistence/base/DatabaseValue.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantrel::persistence {

enum class ColumnType { text, integer, boolean, blob, datetime, real };

// One column clause: its double-quoted name, its type, then as far as set
// PRIMARY KEY [AUTOINCREMENT], NOT NULL, UNIQUE, DEFAULT <literal>,
// REFERENCES "<table>" [ON DELETE CASCADE]. A primary key of a type other
// than INTEGER is always NOT NULL. Names come from the code, never from
// outside text.
struct ColumnDefinition {
    ColumnDefinition(QString name, ColumnType type) : name(std::move(name)), type(type) {}

    ColumnDefinition& primaryKey(bool autoincrement = false);
    ColumnDefinition& notNull();
    ColumnDefinition& unique();
    // Text as a string literal, Booleans as 0 or 1, numbers as decimals,
    // bytes as a blob literal (X'5B5D' for "[]").
    ColumnDefinition& defaults(DatabaseValue value);
    ColumnDefinition& references(QString table, bool cascadesOnDelete = true);

    QString sql() const;

    QString name;
    ColumnType type;
    bool isPrimaryKey = false;
    bool autoincrements = false;
    bool isNotNull = false;
    bool isUnique = false;
    std::optional<DatabaseValue> defaultValue;
    std::optional<QString> referencedTable;
    bool cascadesOnDelete = false;
};

// A table to create: columns in order, then a primary key or unique keys
// over several columns.
class TableDefinition {
public:
    explicit TableDefinition(QString name) : name_(std::move(name)) {}

    ColumnDefinition& column(QString name, ColumnType type);
    void primaryKey(QStringList columns) { primaryKey_ = std::move(columns); }
    void uniqueKey(QStringList columns) { uniqueKeys_.push_back(std::move(columns)); }

    const QString& name() const { return name_; }
    QString sql(bool ifNotExists = false) const;

private:
    QString name_;
    std::vector<ColumnDefinition> columns_;
    QStringList primaryKey_;
    std::vector<QStringList> uniqueKeys_;
};

// "name" with inner quotes doubled.
QString quotedIdentifier(const QString& name);
// The SQL literal of a value: NULL, a number, 'text', X'hex'.
QString sqlLiteral(const DatabaseValue& value);

} // namespace vantrel::persistence
