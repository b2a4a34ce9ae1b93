#include "persistence/MetadataSnapshotSchema.h"

#include "persistence/MetadataSnapshotRecord.h"
#include "persistence/RecordAccess.h"

namespace vantrel::persistence::MetadataSnapshotSchema {

void createTables(Database& database)
{
    TableDefinition snapshots(QStringLiteral("metadata_snapshots"));
    snapshots.column(QStringLiteral("id"), ColumnType::text).primaryKey();
    snapshots.column(QStringLiteral("name"), ColumnType::text).notNull();
    snapshots.column(QStringLiteral("sourceDisplayName"), ColumnType::text).notNull();
    snapshots.column(QStringLiteral("sourceKind"), ColumnType::text).notNull();
    snapshots.column(QStringLiteral("producerDeviceID"), ColumnType::text).notNull();
    snapshots.column(QStringLiteral("producerDeviceName"), ColumnType::text).notNull();
    snapshots.column(QStringLiteral("createdAt"), ColumnType::datetime).notNull();
    snapshots.column(QStringLiteral("updatedAt"), ColumnType::datetime).notNull();
    snapshots.column(QStringLiteral("itemCount"), ColumnType::integer).notNull();
    snapshots.column(QStringLiteral("schemaVersion"), ColumnType::integer).notNull();
    snapshots.column(QStringLiteral("snapshotData"), ColumnType::blob).notNull();
    database.createTable(snapshots);
    database.createIndex(QStringLiteral("metadata_snapshots_updated"), QStringLiteral("metadata_snapshots"),
                         {QStringLiteral("updatedAt")});

    TableDefinition state(QStringLiteral("metadata_snapshot_sync_state"));
    state.column(QStringLiteral("key"), ColumnType::text).primaryKey();
    state.column(QStringLiteral("value"), ColumnType::blob).notNull();
    database.createTable(state);

    TableDefinition records(QStringLiteral("metadata_snapshot_sync_records"));
    records.column(QStringLiteral("snapshotID"), ColumnType::text).primaryKey();
    records.column(QStringLiteral("systemFields"), ColumnType::blob).notNull();
    database.createTable(records);

    TableDefinition outbox(QStringLiteral("metadata_snapshot_sync_outbox"));
    outbox.column(QStringLiteral("snapshotID"), ColumnType::text).primaryKey();
    outbox.column(QStringLiteral("operation"), ColumnType::text).notNull();
    outbox.column(QStringLiteral("updatedAt"), ColumnType::datetime).notNull();
    database.createTable(outbox);

    createLocalSourcesTable(database);
}

void createLocalSourcesTable(Database& database)
{
    const QString table = QStringLiteral("metadata_snapshot_local_sources");
    if (database.tableExists(table))
        return;
    TableDefinition localSources(table);
    localSources.column(QStringLiteral("snapshotID"), ColumnType::text)
        .primaryKey()
        .references(QStringLiteral("metadata_snapshots"));
    localSources.column(QStringLiteral("sourceIdentifier"), ColumnType::text).notNull();
    database.createTable(localSources);
    database.createIndex(QStringLiteral("metadata_snapshot_local_sources_on_sourceIdentifier"), table,
                         {QStringLiteral("sourceIdentifier")});
}

void resetForScopedMembership(Database& database)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList ids;
    for (const DatabaseRow& row : database.fetchAll(QStringLiteral("SELECT id FROM metadata_snapshots")))
        ids << row.text(QStringLiteral("id"));
    for (const QString& id : ids)
        database.execute(QStringLiteral("INSERT INTO metadata_snapshot_sync_outbox (snapshotID, operation, updatedAt)\n"
                                        "VALUES (?, 'delete', ?)\n"
                                        "ON CONFLICT(snapshotID) DO UPDATE SET\n"
                                        "    operation = 'delete',\n"
                                        "    updatedAt = excluded.updatedAt"),
                         {id, now});
    database.execute(QStringLiteral("DELETE FROM metadata_snapshot_local_sources"));
    database.execute(QStringLiteral("DELETE FROM metadata_snapshots"));
    const QString table = QStringLiteral("metadata_snapshot_local_sources");
    database.addColumn(table, ColumnDefinition(QStringLiteral("membershipMode"), ColumnType::text)
                                  .notNull()
                                  .defaults(QStringLiteral("fixed")));
    database.addColumn(table, ColumnDefinition(QStringLiteral("filterPresetID"), ColumnType::text));
}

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
    database.execute(QStringLiteral("UPDATE %1 SET %2 WHERE \"id\" = ?")
                         .arg(quotedIdentifier(MetadataSnapshotRecord::databaseTableName),
                              assignments.join(QStringLiteral(", "))),
                     arguments);
    if (database.changes() == 0)
        insertRecord(database, record);
}

} // namespace vantrel::persistence::MetadataSnapshotSchema
