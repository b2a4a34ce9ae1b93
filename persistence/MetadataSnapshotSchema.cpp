#include "persistence/MetadataSnapshotSchema.h"

#include "persistence/MetadataSnapshotRecord.h"
#include "persistence/RecordAccess.h"

namespace vantrel::persistence::MetadataSnapshotSchema {

void saveSnapshot(const kestrum::CloudMetadataSnapshot& snapshot, const QByteArray& snapshotData, Database& database)
{
    const MetadataSnapshotRecord record{
        DatabaseValue::uuidText(snapshot.id),
        snapshot.name,
        snapshot.sourceDisplayName,
        kestrum::toString(snapshot.sourceKind),
        snapshot.producerDeviceID,
        snapshot.producerDeviceName,
        snapshot.createdAt,
        snapshot.updatedAt,
        qint64(snapshot.entries.size()),
        snapshot.schemaVersion,
        snapshotData,
    };

    QStringList assignments;
    DatabaseArguments arguments;
    for (const auto& [column, value] : record.columnValues()) {
        if (column == QLatin1String("id"))
            continue;
        assignments << QStringLiteral("%1 = ?").arg(quotedIdentifier(column));
        arguments.push_back(value);
    }
    arguments.push_back(record.id);
    database.execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE \"id\" = ?")
            .arg(quotedIdentifier(MetadataSnapshotRecord::databaseTableName), assignments.join(QStringLiteral(", "))),
        arguments);
    if (database.changes() == 0)
        insertRecord(database, record);
}

} // namespace vantrel::persistence::MetadataSnapshotSchema
