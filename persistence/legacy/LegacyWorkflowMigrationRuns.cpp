#include "persistence/legacy/LegacyWorkflowMigrationRuns.h"

#include "persistence/legacy/LegacyWorkflowMigration.h"

#include "persistence/base/Database.h"
#include "persistence/base/RecordAccess.h"
#include "persistence/base/TableDefinition.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/workflow/WorkflowItemSource.h"

#include <QStringDecoder>

namespace vantrel::persistence::LegacyWorkflowMigration {
namespace {

using Issue = WorkflowLegacyMigrationIssue;
using Issues = WorkflowLegacyMigrationIssueSet;

const QString workflowTable = QStringLiteral("workflow_configs");
const QByteArray emptyStepsData = QByteArrayLiteral("[]");

constexpr std::int64_t conversionVersion = 3;
constexpr std::int64_t canonicalStepsVersion = 4;

QSet<QString> workflowColumns(Database& database)
{
    const QStringList names = database.columnNames(workflowTable);
    return QSet<QString>(names.begin(), names.end());
}

// Adds a nullable column the table lacks.
void addLegacyColumnWhenMissing(Database& database, QSet<QString>& columns, const QString& name, ColumnType type)
{
    if (columns.contains(name))
        return;
    database.addColumn(workflowTable, ColumnDefinition(name, type));
    columns.insert(name);
}

Issues storedIssues(const WorkflowLegacyMigrationRecord& record)
{
    const auto issues = record.issues();
    return Issues(issues.begin(), issues.end());
}

bool decodesAsItemSource(const QByteArray& data)
{
    try {
        kestrum::decodeJson<kestrum::WorkflowItemSource>(data);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<QUuid> uuidFromText(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    try {
        return kestrum::Json(*text).get<QUuid>();
    } catch (const kestrum::DecodingError&) {
        return std::nullopt;
    }
}

void convertLegacyRow(Database& database, const DatabaseRow& row, const QSet<QString>& columns)
{
    const QString idText = row.text(QStringLiteral("id"));
    const auto workflowID = uuidFromText(idText);
    if (!workflowID)
        return;
    const QByteArray stepsData = row.bytes(QStringLiteral("stepsData"));
    const bool isEnabled = row.boolean(QStringLiteral("isEnabled"));
    const QString fileTypeFilter = row.text(QStringLiteral("fileTypeFilterRaw"));
    const QString destinationRaw = row.text(QStringLiteral("destinationRaw"));
    const auto iptcTemplateID = uuidFromText(row.optionalText(QStringLiteral("iptcTemplateID")));
    const QByteArray itemSourceData = row.bytes(QStringLiteral("itemSourceData"));

    const auto result = convertSteps(stepsData, fileTypeFilter, iptcTemplateID);
    Issues issues = result.issues;
    issues.merge(destinationIssues(destinationRaw));
    if (!decodesAsItemSource(itemSourceData))
        issues.insert(Issue::malformedItemSource);
    if (result.iptcTemplateID) {
        const auto exists = database.fetchBoolean(
            QStringLiteral("SELECT EXISTS(SELECT 1 FROM iptc_templates WHERE id = ?)"), {*result.iptcTemplateID});
        if (exists != true)
            issues.insert(Issue::missingIPTCTemplate);
    }
    const auto state = migrationState(result.couldNotDecodeSteps, issues);
    const bool getsRecord = result.stepCount > 0 || !issues.empty();

    if (result.processedImagePlan)
        database.execute(QStringLiteral("UPDATE workflow_configs SET processedImagePlanData = "
                                        "COALESCE(processedImagePlanData, ?) WHERE id = ?"),
                         {kestrum::encodeJson(*result.processedImagePlan), idText});
    if (result.extractsEmbeddedJPEG)
        database.execute(QStringLiteral("UPDATE workflow_configs SET extractsEmbeddedJPEG = 1 WHERE id = ?"), {idText});
    if (result.iptcTemplateID)
        database.execute(QStringLiteral("UPDATE workflow_configs SET iptcTemplateID = ? WHERE id = ?"),
                         {*result.iptcTemplateID, idText});
    if (result.metadataStripping && !result.metadataStripping->isEmpty())
        database.execute(QStringLiteral("UPDATE workflow_configs SET metadataStrippingData = ? WHERE id = ?"),
                         {kestrum::encodeJson(*result.metadataStripping), idText});
    if (result.dngConversion)
        database.execute(QStringLiteral("UPDATE workflow_configs SET dngConversionData = ? WHERE id = ?"),
                         {kestrum::encodeJson(*result.dngConversion), idText});
    if (state != WorkflowLegacyMigrationState::converted)
        database.execute(QStringLiteral("UPDATE workflow_configs SET isEnabled = 0 WHERE id = ?"), {idText});

    if (!getsRecord)
        return;
    WorkflowLegacyMigrationRecord record;
    record.workflowID = *workflowID;
    record.sourceStepsData = stepsData;
    record.sourceDestinationData = destinationSnapshotData(row, columns);
    record.stateRaw = kestrum::toString(state);
    record.issuesData = encodeIssueList(issues);
    record.wasEnabled = isEnabled;
    record.migrationVersion = conversionVersion;
    record.migratedDate = QDateTime::currentDateTimeUtc();
    record.insert(database, true);
}

// The records whose issues hold `issue`, or nothing when there is no table.
std::vector<WorkflowLegacyMigrationRecord> recordsWithIssue(Database& database, Issue issue)
{
    std::vector<WorkflowLegacyMigrationRecord> selected;
    for (auto& record : WorkflowLegacyMigrationRecord::fetchAll(database)) {
        if (storedIssues(record).contains(issue))
            selected.push_back(std::move(record));
    }
    return selected;
}

// The stored steps converted again with the workflow's current filter and
// template (or "All" and none when the workflow is gone).
LegacyWorkflowConversionResult reconvert(Database& database, const WorkflowLegacyMigrationRecord& record)
{
    const auto workflow = fetchRecord<WorkflowConfigRecord>(database, record.workflowID);
    return convertSteps(record.sourceStepsData, workflow ? workflow->fileTypeFilterRaw : QStringLiteral("All"),
                        workflow ? workflow->iptcTemplateID : std::nullopt);
}

bool isDestination(const WorkflowConfigRecord& workflow, const char* kind)
{
    return workflow.destinationRaw.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

std::optional<LegacyDestinationSnapshot> recordSnapshot(const WorkflowLegacyMigrationRecord& record)
{
    if (!record.sourceDestinationData)
        return std::nullopt;
    return LegacyDestinationSnapshot::decode(*record.sourceDestinationData);
}

QString utf8TextOrEmpty(const QByteArray& data)
{
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    return decoder.hasError() ? QString() : text;
}

} // namespace

void settleRecord(Database& database, WorkflowLegacyMigrationRecord record, const Issues& resolvedIssues,
                  std::int64_t migrationVersion, const Issues& addedIssues)
{
    Issues remaining = storedIssues(record);
    remaining.merge(Issues(addedIssues));
    for (const auto issue : resolvedIssues)
        remaining.erase(issue);
    if (!remaining.empty()) {
        const bool unreadable = record.state() == WorkflowLegacyMigrationState::unreadable;
        record.stateRaw = kestrum::toString(migrationState(unreadable, remaining));
        record.issuesData = encodeIssueList(remaining);
        record.migrationVersion = migrationVersion;
        record.migratedDate = QDateTime::currentDateTimeUtc();
        record.update(database);
        return;
    }
    if (record.wasEnabled)
        database.execute(QStringLiteral("UPDATE workflow_configs SET isEnabled = 1 WHERE id = ?"), {record.workflowID});
    WorkflowLegacyMigrationRecord::remove(database, record.workflowID);
}

void convertLegacyDesktopWorkflows(Database& database)
{
    QSet<QString> columns = workflowColumns(database);
    if (!columns.contains(QStringLiteral("extractsEmbeddedJPEG"))) {
        database.addColumn(
            workflowTable,
            ColumnDefinition(QStringLiteral("extractsEmbeddedJPEG"), ColumnType::boolean).notNull().defaults(false));
        columns.insert(QStringLiteral("extractsEmbeddedJPEG"));
    }
    addLegacyColumnWhenMissing(database, columns, QStringLiteral("metadataStrippingData"), ColumnType::blob);
    addLegacyColumnWhenMissing(database, columns, QStringLiteral("dngConversionData"), ColumnType::blob);
    if (!database.tableExists(WorkflowLegacyMigrationRecord::databaseTableName))
        WorkflowLegacyMigrationRecord::createTable(database);
    if (!columns.contains(QStringLiteral("stepsData")))
        return;
    for (const DatabaseRow& row : database.fetchAll(QStringLiteral("SELECT * FROM workflow_configs")))
        convertLegacyRow(database, row, columns);
}

void applyMetadataStripping(Database& database)
{
    QSet<QString> columns = workflowColumns(database);
    addLegacyColumnWhenMissing(database, columns, QStringLiteral("metadataStrippingData"), ColumnType::blob);
    if (!database.tableExists(WorkflowLegacyMigrationRecord::databaseTableName))
        return;
    for (auto& record : recordsWithIssue(database, Issue::metadataStrippingUnavailable)) {
        const auto result = reconvert(database, record);
        if (!result.metadataStripping)
            continue;
        const DatabaseValue data = result.metadataStripping->isEmpty()
                                       ? DatabaseValue()
                                       : DatabaseValue(kestrum::encodeJson(*result.metadataStripping));
        database.execute(QStringLiteral("UPDATE workflow_configs SET metadataStrippingData = ? WHERE id = ?"),
                         {data, record.workflowID});
        settleRecord(database, std::move(record), {Issue::metadataStrippingUnavailable}, conversionVersion);
    }
}

void applyDNGConversion(Database& database)
{
    QSet<QString> columns = workflowColumns(database);
    addLegacyColumnWhenMissing(database, columns, QStringLiteral("dngConversionData"), ColumnType::blob);
    if (!database.tableExists(WorkflowLegacyMigrationRecord::databaseTableName))
        return;
    for (auto& record : recordsWithIssue(database, Issue::dngConversionUnavailable)) {
        const auto result = reconvert(database, record);
        if (!result.dngConversion)
            continue;
        database.execute(QStringLiteral("UPDATE workflow_configs SET dngConversionData = ? WHERE id = ?"),
                         {kestrum::encodeJson(*result.dngConversion), record.workflowID});
        settleRecord(database, std::move(record), {Issue::dngConversionUnavailable}, conversionVersion, result.issues);
    }
}

void reconnectRemoteServers(Database& database)
{
    if (!database.tableExists(WorkflowLegacyMigrationRecord::databaseTableName) ||
        !database.tableExists(QStringLiteral("remote_servers")))
        return;
    for (auto& record : recordsWithIssue(database, Issue::remoteDestinationUnavailable)) {
        const auto workflow = fetchRecord<WorkflowConfigRecord>(database, record.workflowID);
        if (!workflow || !isDestination(*workflow, "Remote Server"))
            continue;
        const auto server = resolveRemoteServerID(database, *workflow, recordSnapshot(record));
        if (!server)
            continue;
        database.execute(QStringLiteral("UPDATE workflow_configs SET remoteServerID = ? WHERE id = ?"),
                         {*server, record.workflowID});
        settleRecord(database, std::move(record), {Issue::remoteDestinationUnavailable}, conversionVersion);
    }
}

void migrateWorkflowFTPDestinations(Database& database)
{
    QSet<QString> columns = workflowColumns(database);
    addLegacyColumnWhenMissing(database, columns, QStringLiteral("remoteServerID"), ColumnType::text);
    reconnectRemoteServers(database);
}

void reconnectNetworkLocations(Database& database)
{
    if (!database.tableExists(WorkflowLegacyMigrationRecord::databaseTableName) ||
        !database.tableExists(NetworkLocationRecord::databaseTableName) ||
        !workflowColumns(database).contains(QStringLiteral("networkLocationID")))
        return;
    auto records = recordsWithIssue(database, Issue::nasDestinationUnavailable);
    auto locations = fetchAllRecords<NetworkLocationRecord>(database);
    qint64 nextSortOrder = 0;
    for (const auto& location : locations)
        nextSortOrder = std::max(nextSortOrder, location.sortOrder + 1);
    for (auto& record : records) {
        const auto workflow = fetchRecord<WorkflowConfigRecord>(database, record.workflowID);
        if (!workflow || !isDestination(*workflow, "NAS"))
            continue;
        const auto location =
            resolveNetworkLocation(database, *workflow, recordSnapshot(record), locations, nextSortOrder);
        if (!location)
            continue;
        database.execute(QStringLiteral("UPDATE workflow_configs SET networkLocationID = ?, "
                                        "networkLocationRelativePath = NULL WHERE id = ?"),
                         {location->id, record.workflowID});
        settleRecord(database, std::move(record), {Issue::nasDestinationUnavailable}, conversionVersion);
    }
}

void reconcileCanonicalSteps(Database& database)
{
    if (!workflowColumns(database).contains(QStringLiteral("stepsData"))) {
        // The workflows are kept: each reads as one without legacy steps.
        database.addColumn(
            workflowTable,
            ColumnDefinition(QStringLiteral("stepsData"), ColumnType::blob).notNull().defaults(emptyStepsData));
        return;
    }
    if (!database.tableExists(WorkflowLegacyMigrationRecord::databaseTableName))
        return;
    for (auto& record : WorkflowLegacyMigrationRecord::fetchAll(database)) {
        const auto stepsData = database.fetchBytes(
            QStringLiteral("SELECT stepsData FROM workflow_configs WHERE id = ?"), {record.workflowID});
        if (!stepsData) {
            WorkflowLegacyMigrationRecord::remove(database, record.workflowID);
            continue;
        }
        if (*stepsData == emptyStepsData && record.sourceStepsData != emptyStepsData)
            database.execute(QStringLiteral("UPDATE workflow_configs SET stepsData = ? WHERE id = ?"),
                             {record.sourceStepsData, record.workflowID});
        const QString text = utf8TextOrEmpty(record.sourceStepsData);
        const bool extractsAndConverts =
            text.contains(QLatin1String("extractEmbeddedJPEG")) && text.contains(QLatin1String("convertToDNG"));
        Issues resolved = {Issue::metadataStrippingUnavailable, Issue::dngConversionUnavailable,
                           Issue::implicitOutputFormat};
        if (storedIssues(record).contains(Issue::incompatibleImageOutputs) && !extractsAndConverts) {
            resolved.insert(Issue::incompatibleImageOutputs);
            resolved.insert(Issue::sourceSelectionAmbiguous);
        }
        settleRecord(database, std::move(record), resolved, canonicalStepsVersion);
    }
}

} // namespace vantrel::persistence::LegacyWorkflowMigration
