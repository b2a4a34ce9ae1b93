#include "persistence/legacy/WorkflowLegacyMigrationRecord.h"

#include "persistence/base/Database.h"
#include "persistence/base/RecordAccess.h"
#include "persistence/base/TableDefinition.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

WorkflowLegacyMigrationState WorkflowLegacyMigrationRecord::state() const
{
    return kestrum::enumFromString<WorkflowLegacyMigrationState>(QStringView(stateRaw))
        .value_or(WorkflowLegacyMigrationState::unreadable);
}

std::vector<WorkflowLegacyMigrationIssue> WorkflowLegacyMigrationRecord::issues() const
{
    return decodeIssueList(issuesData)
        .value_or(std::vector<WorkflowLegacyMigrationIssue>{WorkflowLegacyMigrationIssue::malformedSteps});
}

bool WorkflowLegacyMigrationRecord::needsAttention() const
{
    return stateRaw != QLatin1String("converted");
}

WorkflowLegacyMigrationRecord WorkflowLegacyMigrationRecord::fromRow(const DatabaseRow& row)
{
    WorkflowLegacyMigrationRecord record;
    record.workflowID = row.uuid(QStringLiteral("workflowID"));
    record.sourceStepsData = row.bytes(QStringLiteral("sourceStepsData"));
    record.sourceDestinationData = row.optionalBytes(QStringLiteral("sourceDestinationData"));
    record.stateRaw = row.text(QStringLiteral("stateRaw"));
    record.issuesData = row.bytes(QStringLiteral("issuesData"));
    record.wasEnabled = row.boolean(QStringLiteral("wasEnabled"));
    record.migrationVersion = row.integer(QStringLiteral("migrationVersion"));
    record.migratedDate = row.date(QStringLiteral("migratedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> WorkflowLegacyMigrationRecord::columnValues() const
{
    return {
        {QStringLiteral("workflowID"), workflowID},
        {QStringLiteral("sourceStepsData"), sourceStepsData},
        {QStringLiteral("sourceDestinationData"), sourceDestinationData},
        {QStringLiteral("stateRaw"), stateRaw},
        {QStringLiteral("issuesData"), issuesData},
        {QStringLiteral("wasEnabled"), wasEnabled},
        {QStringLiteral("migrationVersion"), qint64(migrationVersion)},
        {QStringLiteral("migratedDate"), migratedDate},
    };
}

void WorkflowLegacyMigrationRecord::createTable(Database& database)
{
    using Type = ColumnType;
    TableDefinition table(databaseTableName);
    table.column(QStringLiteral("workflowID"), Type::text)
        .primaryKey()
        .notNull()
        .references(QStringLiteral("workflow_configs"));
    table.column(QStringLiteral("sourceStepsData"), Type::blob).notNull();
    table.column(QStringLiteral("sourceDestinationData"), Type::blob);
    table.column(QStringLiteral("stateRaw"), Type::text).notNull();
    table.column(QStringLiteral("issuesData"), Type::blob).notNull();
    table.column(QStringLiteral("wasEnabled"), Type::boolean).notNull();
    table.column(QStringLiteral("migrationVersion"), Type::integer).notNull();
    table.column(QStringLiteral("migratedDate"), Type::datetime).notNull();
    database.createTable(table);
}

std::vector<WorkflowLegacyMigrationRecord> WorkflowLegacyMigrationRecord::fetchAll(Database& database)
{
    std::vector<WorkflowLegacyMigrationRecord> records;
    for (const DatabaseRow& row :
         database.fetchAll(QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(databaseTableName))))
        records.push_back(fromRow(row));
    return records;
}

std::optional<WorkflowLegacyMigrationRecord> WorkflowLegacyMigrationRecord::fetch(Database& database,
                                                                                  const QUuid& workflowID)
{
    const auto row = database.fetchOne(
        QStringLiteral("SELECT * FROM %1 WHERE \"workflowID\" = ?").arg(quotedIdentifier(databaseTableName)),
        {workflowID});
    if (!row)
        return std::nullopt;
    return fromRow(*row);
}

void WorkflowLegacyMigrationRecord::insert(Database& database, bool replacing) const
{
    QStringList columns;
    QStringList placeholders;
    DatabaseArguments arguments;
    for (const auto& [column, value] : columnValues()) {
        columns << quotedIdentifier(column);
        placeholders << QStringLiteral("?");
        arguments.push_back(value);
    }
    database.execute(QStringLiteral("INSERT %1INTO %2 (%3) VALUES (%4)")
                         .arg(replacing ? QStringLiteral("OR REPLACE ") : QString(),
                              quotedIdentifier(databaseTableName), columns.join(QStringLiteral(", ")),
                              placeholders.join(QStringLiteral(", "))),
                     arguments);
}

void WorkflowLegacyMigrationRecord::update(Database& database) const
{
    QStringList assignments;
    DatabaseArguments arguments;
    for (const auto& [column, value] : columnValues()) {
        if (column == QLatin1String("workflowID"))
            continue;
        assignments << QStringLiteral("%1 = ?").arg(quotedIdentifier(column));
        arguments.push_back(value);
    }
    arguments.push_back(DatabaseValue(workflowID));
    database.execute(QStringLiteral("UPDATE %1 SET %2 WHERE \"workflowID\" = ?")
                         .arg(quotedIdentifier(databaseTableName), assignments.join(QStringLiteral(", "))),
                     arguments);
    if (database.changes() == 0)
        throw RecordNotFoundError(databaseTableName, DatabaseValue::uuidText(workflowID));
}

bool WorkflowLegacyMigrationRecord::remove(Database& database, const QUuid& workflowID)
{
    database.execute(QStringLiteral("DELETE FROM %1 WHERE \"workflowID\" = ?").arg(quotedIdentifier(databaseTableName)),
                     {workflowID});
    return database.changes() > 0;
}

void to_json(kestrum::Json& j, const WorkflowLegacyMigrationRecord& value)
{
    j = kestrum::Json::object();
    j["workflowID"] = value.workflowID;
    j["sourceStepsData"] = value.sourceStepsData;
    kestrum::putOptional(j, "sourceDestinationData", value.sourceDestinationData);
    j["stateRaw"] = value.stateRaw;
    j["issuesData"] = value.issuesData;
    j["wasEnabled"] = value.wasEnabled;
    j["migrationVersion"] = value.migrationVersion;
    j["migratedDate"] = value.migratedDate;
}

void from_json(const kestrum::Json& j, WorkflowLegacyMigrationRecord& value)
{
    using kestrum::optionalField;
    using kestrum::requiredField;
    WorkflowLegacyMigrationRecord out;
    out.workflowID = requiredField<QUuid>(j, "workflowID");
    out.sourceStepsData = requiredField<QByteArray>(j, "sourceStepsData");
    out.sourceDestinationData = optionalField<QByteArray>(j, "sourceDestinationData");
    out.stateRaw = requiredField<QString>(j, "stateRaw");
    out.issuesData = requiredField<QByteArray>(j, "issuesData");
    out.wasEnabled = requiredField<bool>(j, "wasEnabled");
    out.migrationVersion = requiredField<std::int64_t>(j, "migrationVersion");
    out.migratedDate = requiredField<QDateTime>(j, "migratedDate");
    value = std::move(out);
}

} // namespace vantrel::persistence
