#include "persistence/stores/WorkflowStore.h"

#include "persistence/base/PersistenceLoggers.h"

#include "Kestrum/core/TextCompare.h"

#include <QDateTime>

#include <algorithm>

namespace vantrel::persistence {

namespace {

struct LoadedWorkflowData {
    std::vector<WorkflowGroupRecord> groups;
    std::vector<WorkflowConfigRecord> workflows;
    WorkflowStore::LegacyMigrationRecords legacyRecords;
};

// Renumbers the listed workflows from 0, each modified now; the first
// failing statement fails the caller's transaction.
void renumberStoredWorkflows(Database& database, const std::vector<QUuid>& workflowIDs, const QDateTime& now)
{
    for (std::size_t position = 0; position < workflowIDs.size(); ++position)
        database.execute(QStringLiteral("UPDATE workflow_configs SET sortOrder = ?, modifiedDate = ? WHERE id = ?"),
                         {qint64(position), now, workflowIDs[position]});
}

bool workflowOrderLess(const WorkflowConfigRecord& a, const WorkflowConfigRecord& b)
{
    if (a.sortOrder != b.sortOrder)
        return a.sortOrder < b.sortOrder;
    if (a.modifiedDate != b.modifiedDate)
        return a.modifiedDate < b.modifiedDate;
    return kestrum::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
}

// Where a dropped workflow goes in `list`: before `insertBefore` when it is
// listed, else at the end.
void insertDroppedWorkflow(std::vector<QUuid>& list, const QUuid& workflowID, const std::optional<QUuid>& insertBefore)
{
    auto position = list.end();
    if (insertBefore)
        position = std::find(list.begin(), list.end(), *insertBefore);
    list.insert(position, workflowID);
}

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

template <typename Body> void WorkflowStore::writeAndReload(Body&& body)
{
    store_.write(std::forward<Body>(body), [this] { reload(); });
}

const WorkflowConfigRecord* WorkflowStore::loadedWorkflow(const QUuid& workflowID) const
{
    const auto found = std::find_if(workflowConfigs_.begin(), workflowConfigs_.end(),
                                    [&](const WorkflowConfigRecord& workflow) { return workflow.id == workflowID; });
    return found == workflowConfigs_.end() ? nullptr : &*found;
}

std::vector<QUuid> WorkflowStore::orderedWorkflows(const std::optional<QUuid>& groupID, Visibility visibility,
                                                   const std::optional<QUuid>& excluding) const
{
    std::vector<const WorkflowConfigRecord*> members;
    for (const WorkflowConfigRecord& workflow : workflowConfigs_) {
        if (workflow.rightPanelGroupID != groupID || (excluding && workflow.id == *excluding))
            continue;
        if ((visibility == Visibility::visible && !workflow.rightPanelVisible) ||
            (visibility == Visibility::hidden && workflow.rightPanelVisible))
            continue;
        members.push_back(&workflow);
    }
    std::stable_sort(members.begin(), members.end(), [](const WorkflowConfigRecord* a, const WorkflowConfigRecord* b) {
        return workflowOrderLess(*a, *b);
    });
    std::vector<QUuid> ids;
    for (const WorkflowConfigRecord* workflow : members)
        ids.push_back(workflow->id);
    return ids;
}

qint64 WorkflowStore::nextSortOrder(const std::optional<QUuid>& groupID) const
{
    std::optional<qint64> largest;
    for (const WorkflowConfigRecord& workflow : workflowConfigs_)
        if (workflow.rightPanelGroupID == groupID)
            largest = std::max(largest.value_or(workflow.sortOrder), workflow.sortOrder);
    return largest ? *largest + 1 : 0;
}

WorkflowGroupRecord WorkflowStore::createGroup(const QString& name)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const WorkflowGroupRecord group{QUuid::createUuid(), name.trimmed(), qint64(workflowGroups_.size()), now, now};
    writeAndReload([&](Database& database) { addRecord(database, group); });
    return group;
}

void WorkflowStore::updateGroup(const WorkflowGroupRecord& group)
{
    writeAndReload([&](Database& database) { updateExistingColumns(database, group); });
}

void WorkflowStore::insertWorkflow(const WorkflowConfigRecord& workflow)
{
    writeAndReload([&](Database& database) { addRecord(database, workflow); });
}

void WorkflowStore::updateWorkflow(const WorkflowConfigRecord& workflow)
{
    writeAndReload([&](Database& database) { updateExistingColumns(database, workflow); });
}

void WorkflowStore::deleteWorkflow(const QUuid& workflowID)
{
    writeAndReload([&](Database& database) {
        database.execute(QStringLiteral("DELETE FROM workflow_legacy_migration_state WHERE workflowID = ?"),
                         {workflowID});
        database.execute(QStringLiteral("DELETE FROM workflow_configs WHERE id = ?"), {workflowID});
    });
}

void WorkflowStore::saveWorkflowGraphs(const QHash<QUuid, QByteArray>& graphs)
{
    if (graphs.isEmpty())
        return;
    writeAndReload([&](Database& database) {
        for (auto it = graphs.constBegin(); it != graphs.constEnd(); ++it)
            database.execute(QStringLiteral("UPDATE workflow_configs SET workflowGraphData = ? WHERE id = ?"),
                             {it.value(), it.key()});
    });
}

void WorkflowStore::moveWorkflowToGroup(const QUuid& workflowID, const std::optional<QUuid>& groupID)
{
    const WorkflowConfigRecord* workflow = loadedWorkflow(workflowID);
    if (!workflow || workflow->rightPanelGroupID == groupID)
        return;
    WorkflowConfigRecord moved = *workflow;
    moved.rightPanelGroupID = groupID;
    moved.sortOrder = nextSortOrder(groupID);
    moved.modifiedDate = QDateTime::currentDateTimeUtc();
    writeAndReload([&](Database& database) { updateExistingColumns(database, moved); });
}

void WorkflowStore::setRightPanelVisible(const QUuid& workflowID, bool visible)
{
    const WorkflowConfigRecord* workflow = loadedWorkflow(workflowID);
    if (!workflow || workflow->rightPanelVisible == visible)
        return;
    WorkflowConfigRecord changed = *workflow;
    changed.rightPanelVisible = visible;
    if (visible)
        changed.sortOrder = nextSortOrder(workflow->rightPanelGroupID);
    changed.modifiedDate = QDateTime::currentDateTimeUtc();
    writeAndReload([&](Database& database) { updateExistingColumns(database, changed); });
}

void WorkflowStore::moveWithinLists(const WorkflowConfigRecord& workflow, const std::optional<QUuid>& targetGroupID,
                                    const std::vector<QUuid>& sourceList, const std::vector<QUuid>& targetList)
{
    const bool changesGroup = workflow.rightPanelGroupID != targetGroupID;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    WorkflowConfigRecord moved = workflow;
    moved.rightPanelGroupID = targetGroupID;
    moved.modifiedDate = now;
    writeAndReload([&](Database& database) {
        updateExistingColumns(database, moved);
        if (changesGroup)
            renumberStoredWorkflows(database, sourceList, now);
        renumberStoredWorkflows(database, targetList, now);
    });
}

void WorkflowStore::moveWorkflow(const QUuid& workflowID, const std::optional<QUuid>& targetGroupID,
                                 const std::optional<QUuid>& insertBefore)
{
    const WorkflowConfigRecord* workflow = loadedWorkflow(workflowID);
    if (!workflow)
        return;
    const WorkflowConfigRecord found = *workflow;
    std::vector<QUuid> targetList = orderedWorkflows(targetGroupID, Visibility::any, workflowID);
    insertDroppedWorkflow(targetList, workflowID, insertBefore);
    std::vector<QUuid> sourceList;
    if (found.rightPanelGroupID != targetGroupID)
        sourceList = orderedWorkflows(found.rightPanelGroupID, Visibility::any, workflowID);
    moveWithinLists(found, targetGroupID, sourceList, targetList);
}

void WorkflowStore::moveVisibleWorkflow(const QUuid& workflowID, const std::optional<QUuid>& targetGroupID,
                                        const std::optional<QUuid>& insertBefore)
{
    const WorkflowConfigRecord* workflow = loadedWorkflow(workflowID);
    if (!workflow)
        return;
    const WorkflowConfigRecord found = *workflow;
    const bool changesGroup = found.rightPanelGroupID != targetGroupID;
    std::vector<QUuid> targetList = orderedWorkflows(targetGroupID, Visibility::visible, workflowID);
    insertDroppedWorkflow(targetList, workflowID, insertBefore);
    for (const QUuid& hidden : orderedWorkflows(targetGroupID, Visibility::hidden, workflowID))
        targetList.push_back(hidden);
    std::vector<QUuid> sourceList;
    if (changesGroup) {
        sourceList = orderedWorkflows(found.rightPanelGroupID, Visibility::visible, workflowID);
        for (const QUuid& hidden : orderedWorkflows(found.rightPanelGroupID, Visibility::hidden, std::nullopt))
            sourceList.push_back(hidden);
    }
    moveWithinLists(found, targetGroupID, sourceList, targetList);
}

void WorkflowStore::reorderVisibleWorkflows(const std::optional<QUuid>& groupID, const std::vector<QUuid>& workflowIDs)
{
    std::vector<QUuid> ordered = workflowIDs;
    for (const QUuid& hidden : orderedWorkflows(groupID, Visibility::hidden, std::nullopt))
        ordered.push_back(hidden);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    writeAndReload([&](Database& database) { renumberStoredWorkflows(database, ordered, now); });
}

void WorkflowStore::deleteLegacyMigrationRecord(const QUuid& workflowID)
{
    writeAndReload([&](Database& database) {
        database.execute(QStringLiteral("DELETE FROM workflow_legacy_migration_state WHERE workflowID = ?"),
                         {workflowID});
    });
}

void WorkflowStore::deleteGroup(const QUuid& groupID)
{
    writeAndReload([&](Database& database) {
        database.execute(
            QStringLiteral("UPDATE workflow_configs SET rightPanelGroupID = NULL WHERE rightPanelGroupID = ?"),
            {groupID});
        database.execute(QStringLiteral("DELETE FROM workflow_groups WHERE id = ?"), {groupID});
    });
}

void WorkflowStore::reorderGroups(const std::vector<QUuid>& groupIDs)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    writeAndReload([&](Database& database) {
        for (std::size_t position = 0; position < groupIDs.size(); ++position)
            database.execute(QStringLiteral("UPDATE workflow_groups SET sortOrder = ?, modifiedDate = ? WHERE id = ?"),
                             {qint64(position), now, groupIDs[position]});
    });
}

} // namespace vantrel::persistence
