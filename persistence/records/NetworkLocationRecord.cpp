#include "persistence/records/NetworkLocationRecord.h"

namespace vantrel::persistence {

NetworkLocationRecord NetworkLocationRecord::fromRow(const DatabaseRow& row)
{
    return {row.uuid(QStringLiteral("id")), row.text(QStringLiteral("location")),
            row.integer(QStringLiteral("sortOrder"))};
}

std::vector<std::pair<QString, DatabaseValue>> NetworkLocationRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id}, {QStringLiteral("location"), location}, {QStringLiteral("sortOrder"), sortOrder}};
}

} // namespace vantrel::persistence
