#include "persistence/records/RecentFolderRecord.h"

namespace vantrel::persistence {

RecentFolderRecord RecentFolderRecord::fromRow(const DatabaseRow& row)
{
    RecentFolderRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.path = row.text(Columns::path);
    record.bookmarkData = row.bytes(QStringLiteral("bookmarkData"));
    record.isRecursive = row.boolean(Columns::isRecursive);
    record.dateAccessed = row.date(Columns::dateAccessed);
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> RecentFolderRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {Columns::path, path},
        {QStringLiteral("bookmarkData"), bookmarkData},
        {Columns::isRecursive, isRecursive},
        {Columns::dateAccessed, dateAccessed},
    };
}

} // namespace vantrel::persistence
