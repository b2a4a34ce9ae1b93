#pragma once

#include "persistence/base/DatabaseValue.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel::persistence {

// One fetched row, read by column name. A required read of a column that is
// missing, NULL or of another kind throws kestrum::DecodingError naming the
// column; an optional read gives nothing for a missing column or NULL and
// throws only for a value of another kind. Bytes also read from text (its
// UTF-8), Booleans and integers from integers (and whole reals).
class DatabaseRow {
public:
    DatabaseRow(std::shared_ptr<const QStringList> columns, std::vector<DatabaseValue> values);

    const QStringList& columnNames() const { return *columns_; }
    // The value of the column, or nothing when the row has no such column.
    const DatabaseValue* value(const QString& column) const;
    const DatabaseValue& valueAt(qsizetype index) const { return values_.at(size_t(index)); }
    qsizetype size() const { return qsizetype(values_.size()); }

    QString text(const QString& column) const;
    std::optional<QString> optionalText(const QString& column) const;
    QByteArray bytes(const QString& column) const;
    std::optional<QByteArray> optionalBytes(const QString& column) const;
    bool boolean(const QString& column) const;
    std::optional<bool> optionalBoolean(const QString& column) const;
    qint64 integer(const QString& column) const;
    std::optional<qint64> optionalInteger(const QString& column) const;
    // The hyphenated text in either letter case, or the 16 raw bytes older
    // writers stored; anything else throws kestrum::DecodingError.
    QUuid uuid(const QString& column) const;
    std::optional<QUuid> optionalUUID(const QString& column) const;
    QDateTime date(const QString& column) const;
    std::optional<QDateTime> optionalDate(const QString& column) const;

    // The same conversions for a lone value (first-value fetches).
    static std::optional<QString> textOf(const DatabaseValue& value, const QString& what);
    static std::optional<QByteArray> bytesOf(const DatabaseValue& value, const QString& what);
    static std::optional<qint64> integerOf(const DatabaseValue& value, const QString& what);
    static std::optional<bool> booleanOf(const DatabaseValue& value, const QString& what);

private:
    const DatabaseValue& required(const QString& column) const;

    std::shared_ptr<const QStringList> columns_;
    std::vector<DatabaseValue> values_;
};

} // namespace vantrel::persistence
