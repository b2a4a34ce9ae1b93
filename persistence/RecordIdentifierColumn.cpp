#include "persistence/RecordIdentifierColumn.h"

namespace vantrel::persistence {

QUuid readRecordIdentifier(const DatabaseRow& row, const QString& column)
{
    if (const DatabaseValue* value = row.value(column)) {
        if (const auto* bytes = std::get_if<QByteArray>(&value->storage()); bytes && bytes->size() == 16)
            return QUuid::fromRfc4122(*bytes);
    }
    return row.uuid(column);
}

} // namespace vantrel::persistence
