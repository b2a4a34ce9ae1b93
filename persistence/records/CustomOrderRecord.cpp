#include "persistence/records/CustomOrderRecord.h"

#include "persistence/base/RecordAccess.h"
#include "persistence/base/TableDefinition.h"

#include <QStringList>

namespace vantrel::persistence {

CustomOrderRecord CustomOrderRecord::fromRow(const DatabaseRow& row)
{
    CustomOrderRecord record;
    record.id = row.optionalInteger(QStringLiteral("id"));
    record.folderIdentifier = row.text(Columns::folderIdentifier);
    record.itemIdentifier = row.text(QStringLiteral("itemIdentifier"));
    record.position = row.integer(Columns::position);
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> CustomOrderRecord::columnValues() const
{
    std::vector<std::pair<QString, DatabaseValue>> values;
    if (id)
        values.emplace_back(QStringLiteral("id"), *id);
    values.emplace_back(Columns::folderIdentifier, folderIdentifier);
    values.emplace_back(QStringLiteral("itemIdentifier"), itemIdentifier);
    values.emplace_back(Columns::position, position);
    return values;
}

void CustomOrderRecord::insert(Database& database)
{
    insertRecord(database, *this, RecordConflictPolicy::abort);
    if (!id)
        id = database.fetchInteger(QStringLiteral("SELECT last_insert_rowid()"));
}

void CustomOrderRecord::upsertPosition(Database& database, const QString& folderIdentifier,
                                       const QString& itemIdentifier, qint64 position)
{
    database.execute(QStringLiteral("INSERT INTO custom_orders (folderIdentifier, itemIdentifier, position)\n"
                                    "VALUES (?, ?, ?)\n"
                                    "ON CONFLICT (folderIdentifier, itemIdentifier)\n"
                                    "DO UPDATE SET position = excluded.position"),
                     {folderIdentifier, itemIdentifier, position});
}

std::vector<CustomOrderRecord> CustomOrderRecord::fetchFolder(Database& database, const QString& folderIdentifier)
{
    std::vector<CustomOrderRecord> records;
    for (const DatabaseRow& row :
         database.fetchAll(QStringLiteral("SELECT * FROM custom_orders WHERE folderIdentifier = ? ORDER BY position"),
                           {folderIdentifier}))
        records.push_back(fromRow(row));
    return records;
}

void CustomOrderRecord::deleteFolder(Database& database, const QString& folderIdentifier)
{
    database.execute(QStringLiteral("DELETE FROM custom_orders WHERE folderIdentifier = ?"), {folderIdentifier});
}

} // namespace vantrel::persistence
