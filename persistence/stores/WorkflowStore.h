#pragma once

#include "persistence/legacy/WorkflowLegacyMigrationRecord.h"
#include "persistence/records/WorkflowConfigRecord.h"
#include "persistence/records/WorkflowGroupRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel::persistence {

// The saved workflows, the groups of the workflow right panel and the
// records the conversion of legacy workflows left, all loaded by one read.
// Lives on the GUI thread; every access is synchronous on the shared
// connection. Write operations run in one transaction, throw the database's
// error unchanged and unlogged, and reload only after a commit.
class WorkflowStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::WorkflowGroupRecord> workflowGroups READ workflowGroups NOTIFY
                   workflowGroupsChanged)
    Q_PROPERTY(std::vector<vantrel::persistence::WorkflowConfigRecord> workflowConfigs READ workflowConfigs NOTIFY
                   workflowConfigsChanged)
    Q_PROPERTY(vantrel::persistence::WorkflowStore::LegacyMigrationRecords legacyMigrationRecords READ
                   legacyMigrationRecords NOTIFY legacyMigrationRecordsChanged)

public:
    using LegacyMigrationRecords = QHash<QUuid, WorkflowLegacyMigrationRecord>;

    // Builds the store with everything empty; the owner calls reload.
    explicit WorkflowStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);

    // All groups and all workflows, each ascending by sortOrder.
    const std::vector<WorkflowGroupRecord>& workflowGroups() const { return workflowGroups_; }
    const std::vector<WorkflowConfigRecord>& workflowConfigs() const { return workflowConfigs_; }
    // By workflow id.
    const LegacyMigrationRecords& legacyMigrationRecords() const { return legacyMigrationRecords_; }
    std::optional<WorkflowLegacyMigrationRecord> legacyMigrationRecord(const QUuid& workflowID) const;

    // Reads the three in one read and sets groups, workflows and legacy
    // records in that order. Groups and legacy records notify only when
    // they differ from what is held; workflows notify on every successful
    // reload. A failed read is logged and keeps all three.
    void reload();

    // The largest sortOrder among the loaded workflows of the group (none:
    // ungrouped), visible and hidden alike, plus one; 0 for an empty group.
    qint64 nextSortOrder(const std::optional<QUuid>& groupID) const;

    // Groups. createGroup stores the trimmed name with the number of loaded
    // groups as sortOrder, created and modified now, and returns it.
    // updateGroup rewrites the row as given (the caller sets modifiedDate).
    WorkflowGroupRecord createGroup(const QString& name);
    void updateGroup(const WorkflowGroupRecord& group);
    // Ungroups the group's workflows (keeping their order and dates), then
    // deletes the group. An unknown id is no error.
    void deleteGroup(const QUuid& groupID);
    // Gives each group id its zero-based position in `groupIDs` as
    // sortOrder and the current time as modifiedDate; unknown ids change
    // nothing.
    void reorderGroups(const std::vector<QUuid>& groupIDs);

    // Workflows. insertWorkflow fails on an existing id; updateWorkflow
    // rewrites the row as given. Deleting takes the workflow's legacy
    // record with it; nothing is renumbered.
    void insertWorkflow(const WorkflowConfigRecord& workflow);
    void updateWorkflow(const WorkflowConfigRecord& workflow);
    void deleteWorkflow(const QUuid& workflowID);
    // Stores each graph in its workflow's row, modifiedDate unchanged; an
    // empty map neither writes nor reloads.
    void saveWorkflowGraphs(const QHash<QUuid, QByteArray>& graphs);

    // Moves and visibility in the workflow panel. Each does nothing (no
    // write, no reload) for a workflow that isn't loaded.
    // Puts the workflow at the end of the group; the group it left keeps
    // its numbering.
    void moveWorkflowToGroup(const QUuid& workflowID, const std::optional<QUuid>& groupID);
    // Showing puts the workflow at the end of its group; hiding keeps its place.
    void setRightPanelVisible(const QUuid& workflowID, bool visible);
    // Drops the workflow among all workflows of the target group, before
    // `insertBefore` when that is one of them, else at the end; renumbers
    // the group it left and the target group.
    void moveWorkflow(const QUuid& workflowID, const std::optional<QUuid>& targetGroupID,
                      const std::optional<QUuid>& insertBefore);
    // The same among the visible workflows of the target group; the hidden
    // ones follow them.
    void moveVisibleWorkflow(const QUuid& workflowID, const std::optional<QUuid>& targetGroupID,
                             const std::optional<QUuid>& insertBefore);
    // Renumbers the given workflows in the given order, followed by the
    // group's hidden workflows. The ids are not checked against the group.
    void reorderVisibleWorkflows(const std::optional<QUuid>& groupID, const std::vector<QUuid>& workflowIDs);

    // An unknown workflow is no error.
    void deleteLegacyMigrationRecord(const QUuid& workflowID);

signals:
    void workflowGroupsChanged();
    void workflowConfigsChanged();
    void legacyMigrationRecordsChanged();

private:
    enum class Visibility { any, visible, hidden };
    // The ids of the loaded workflows of the group, in workflow order
    // (sortOrder, then earlier modifiedDate, then name ignoring case).
    std::vector<QUuid> orderedWorkflows(const std::optional<QUuid>& groupID, Visibility visibility,
                                        const std::optional<QUuid>& excluding) const;
    const WorkflowConfigRecord* loadedWorkflow(const QUuid& workflowID) const;
    void moveWithinLists(const WorkflowConfigRecord& workflow, const std::optional<QUuid>& targetGroupID,
                         const std::vector<QUuid>& sourceList, const std::vector<QUuid>& targetList);
    template <typename Body> void writeAndReload(Body&& body);

    FeatureStore store_;
    std::vector<WorkflowGroupRecord> workflowGroups_;
    std::vector<WorkflowConfigRecord> workflowConfigs_;
    LegacyMigrationRecords legacyMigrationRecords_;
};

} // namespace vantrel::persistence
