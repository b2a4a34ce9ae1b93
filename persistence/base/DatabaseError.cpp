#include "persistence/base/DatabaseError.h"

#include <utility>

namespace vantrel::persistence {

DatabaseError::DatabaseError(int resultCode, QString sqliteMessage, QString statement)
    : resultCode(resultCode), sqliteMessage(std::move(sqliteMessage)), statement(std::move(statement))
{
}

QString DatabaseError::message() const
{
    QString text = QStringLiteral("SQLite error %1: %2").arg(primaryResultCode()).arg(sqliteMessage);
    if (!statement.isEmpty())
        text += QStringLiteral(" - while executing `%1`").arg(statement);
    return text;
}

} // namespace vantrel::persistence
