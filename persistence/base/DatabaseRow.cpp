#include "persistence/base/DatabaseRow.h"

#include "Kestrum/core/Error.h"

#include <cmath>

namespace vantrel::persistence {

namespace {

[[noreturn]] void throwRowTypeMismatch(const QString& what, const char* expected)
{
    throw kestrum::DecodingError(kestrum::DecodingError::Kind::typeMismatch,
                                 QStringLiteral("column %1: expected %2").arg(what, QLatin1String(expected)));
}

} // namespace

DatabaseRow::DatabaseRow(std::shared_ptr<const QStringList> columns, std::vector<DatabaseValue> values)
    : columns_(std::move(columns)), values_(std::move(values))
{
}

const DatabaseValue* DatabaseRow::value(const QString& column) const
{
    const qsizetype index = columns_->indexOf(column);
    return index < 0 ? nullptr : &values_[size_t(index)];
}

const DatabaseValue& DatabaseRow::required(const QString& column) const
{
    const DatabaseValue* found = value(column);
    if (!found)
        throw kestrum::DecodingError(kestrum::DecodingError::Kind::keyNotFound,
                                     QStringLiteral("column %1 is missing").arg(column));
    if (found->isNull())
        throw kestrum::DecodingError(kestrum::DecodingError::Kind::dataCorrupted,
                                     QStringLiteral("column %1 is NULL").arg(column));
    return *found;
}

std::optional<QString> DatabaseRow::textOf(const DatabaseValue& value, const QString& what)
{
    if (value.isNull())
        return std::nullopt;
    if (const auto* text = std::get_if<QString>(&value.storage()))
        return *text;
    throwRowTypeMismatch(what, "text");
}

std::optional<QByteArray> DatabaseRow::bytesOf(const DatabaseValue& value, const QString& what)
{
    if (value.isNull())
        return std::nullopt;
    if (const auto* bytes = std::get_if<QByteArray>(&value.storage()))
        return *bytes;
    if (const auto* text = std::get_if<QString>(&value.storage()))
        return text->toUtf8();
    throwRowTypeMismatch(what, "bytes");
}

std::optional<qint64> DatabaseRow::integerOf(const DatabaseValue& value, const QString& what)
{
    if (value.isNull())
        return std::nullopt;
    if (const auto* integer = std::get_if<qint64>(&value.storage()))
        return *integer;
    if (const auto* real = std::get_if<double>(&value.storage())) {
        if (std::isfinite(*real) && std::trunc(*real) == *real && std::fabs(*real) < 9.2e18)
            return qint64(*real);
    }
    throwRowTypeMismatch(what, "integer");
}

std::optional<bool> DatabaseRow::booleanOf(const DatabaseValue& value, const QString& what)
{
    if (value.isNull())
        return std::nullopt;
    if (const auto* integer = std::get_if<qint64>(&value.storage()))
        return *integer != 0;
    if (const auto* real = std::get_if<double>(&value.storage()))
        return *real != 0.0;
    throwRowTypeMismatch(what, "Boolean");
}

QString DatabaseRow::text(const QString& column) const
{
    return *textOf(required(column), column);
}

std::optional<QString> DatabaseRow::optionalText(const QString& column) const
{
    const DatabaseValue* found = value(column);
    return found ? textOf(*found, column) : std::nullopt;
}

QByteArray DatabaseRow::bytes(const QString& column) const
{
    return *bytesOf(required(column), column);
}

std::optional<QByteArray> DatabaseRow::optionalBytes(const QString& column) const
{
    const DatabaseValue* found = value(column);
    return found ? bytesOf(*found, column) : std::nullopt;
}

bool DatabaseRow::boolean(const QString& column) const
{
    return *booleanOf(required(column), column);
}

std::optional<bool> DatabaseRow::optionalBoolean(const QString& column) const
{
    const DatabaseValue* found = value(column);
    return found ? booleanOf(*found, column) : std::nullopt;
}

qint64 DatabaseRow::integer(const QString& column) const
{
    return *integerOf(required(column), column);
}

std::optional<qint64> DatabaseRow::optionalInteger(const QString& column) const
{
    const DatabaseValue* found = value(column);
    return found ? integerOf(*found, column) : std::nullopt;
}

QUuid DatabaseRow::uuid(const QString& column) const
{
    // Older writers stored some identifiers as their 16 raw bytes.
    if (const DatabaseValue* found = value(column)) {
        if (const auto* bytes = std::get_if<QByteArray>(&found->storage()); bytes && bytes->size() == 16)
            return QUuid::fromRfc4122(*bytes);
    }
    const QString text = this->text(column);
    const QUuid uuid = QUuid::fromString(text);
    if (uuid.isNull() && text != DatabaseValue::uuidText(QUuid()))
        throw kestrum::DecodingError(kestrum::DecodingError::Kind::dataCorrupted,
                                     QStringLiteral("column %1 is not a UUID").arg(column));
    return uuid;
}

std::optional<QUuid> DatabaseRow::optionalUUID(const QString& column) const
{
    const DatabaseValue* found = value(column);
    if (!found || found->isNull())
        return std::nullopt;
    return uuid(column);
}

QDateTime DatabaseRow::date(const QString& column) const
{
    const QDateTime date = DatabaseValue::parseDateText(text(column));
    if (!date.isValid())
        throw kestrum::DecodingError(kestrum::DecodingError::Kind::dataCorrupted,
                                     QStringLiteral("column %1 is not a date").arg(column));
    return date;
}

std::optional<QDateTime> DatabaseRow::optionalDate(const QString& column) const
{
    const DatabaseValue* found = value(column);
    if (!found || found->isNull())
        return std::nullopt;
    return date(column);
}

} // namespace vantrel::persistence
