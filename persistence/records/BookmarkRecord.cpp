#include "persistence/records/BookmarkRecord.h"

namespace vantrel::persistence {

BookmarkRecord BookmarkRecord::fromRow(const DatabaseRow& row)
{
    BookmarkRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.urlPath = row.text(QStringLiteral("urlPath"));
    record.bookmarkData = row.bytes(QStringLiteral("bookmarkData"));
    record.isRecursive = row.boolean(QStringLiteral("isRecursive"));
    record.sortOrder = row.integer(Columns::sortOrder);
    record.dateAdded = row.date(Columns::dateAdded);
    record.rootKindRaw = row.optionalText(QStringLiteral("rootKindRaw"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> BookmarkRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("urlPath"), urlPath},
        {QStringLiteral("bookmarkData"), bookmarkData},
        {QStringLiteral("isRecursive"), isRecursive},
        {Columns::sortOrder, sortOrder},
        {Columns::dateAdded, dateAdded},
        {QStringLiteral("rootKindRaw"), rootKindRaw},
    };
}

} // namespace vantrel::persistence
