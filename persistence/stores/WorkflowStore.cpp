#include "persistence/stores/WorkflowStore.h"

#include "persistence/PersistenceLoggers.h"

#include <QDateTime>

namespace vantrel::persistence {

namespace {

struct LoadedWorkflowData {
    std::vector<WorkflowGroupRecord> groups;
    std::vector<WorkflowConfigRecord> workflows;
    WorkflowStore::LegacyMigrationRecords legacyRecords;
};

} // namespace

WorkflowStore::WorkflowStore(std::shared_ptr<DatabaseConnection> database, QObject* parent)
    : QObject(parent), store_(std::move(database), lcWorkflowStore, "workflow data")
{
}

std::optional<WorkflowLegacyMigrationRecord> WorkflowStore::legacyMigrationRecord(const QUuid& workflowID) const
{
    const auto found = legacyMigrationRecords_.constFind(workflowID);
    if (found == legacyMigrationRecords_.constEnd())
        return std::nullopt;
    return *found;
}

void WorkflowStore::reload()
{
    LoadedWorkflowData loaded;
    try {
        loaded = store_.database().read([](Database& database) {
            LoadedWorkflowData data;
            data.groups = fetchOrderedRecords<WorkflowGroupRecord>(
                database, quotedIdentifier(WorkflowGroupRecord::Columns::sortOrder));
            data.workflows = fetchOrderedRecords<WorkflowConfigRecord>(
                database, quotedIdentifier(WorkflowConfigRecord::Columns::sortOrder));
            for (auto& record : WorkflowLegacyMigrationRecord::fetchAll(database))
                data.legacyRecords.insert(record.workflowID, std::move(record));
            return data;
        });
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcWorkflowStore, "Failed to load workflow data", error);
        return;
    }
    if (loaded.groups != workflowGroups_) {
        workflowGroups_ = std::move(loaded.groups);
        emit workflowGroupsChanged();
    }
    workflowConfigs_ = std::move(loaded.workflows);
    emit workflowConfigsChanged();
    if (loaded.legacyRecords != legacyMigrationRecords_) {
        legacyMigrationRecords_ = std::move(loaded.legacyRecords);
        emit legacyMigrationRecordsChanged();
    }
}

void WorkflowStore::deleteGroup(const QUuid& groupID)
{
    store_.write(
        [&](Database& database) {
            database.execute(
                QStringLiteral("UPDATE workflow_configs SET rightPanelGroupID = NULL WHERE rightPanelGroupID = ?"),
                {groupID});
            database.execute(QStringLiteral("DELETE FROM workflow_groups WHERE id = ?"), {groupID});
        },
        [this] { reload(); });
}

void WorkflowStore::reorderGroups(const std::vector<QUuid>& groupIDs)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store_.write(
        [&](Database& database) {
            for (std::size_t position = 0; position < groupIDs.size(); ++position)
                database.execute(
                    QStringLiteral("UPDATE workflow_groups SET sortOrder = ?, modifiedDate = ? WHERE id = ?"),
                    {qint64(position), now, groupIDs[position]});
        },
        [this] { reload(); });
}

} // namespace vantrel::persistence
