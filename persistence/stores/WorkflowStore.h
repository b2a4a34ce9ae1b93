#pragma once

#include "persistence/WorkflowConfigRecord.h"
#include "persistence/WorkflowGroupRecord.h"
#include "persistence/legacy/WorkflowLegacyMigrationRecord.h"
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

    // Ungroups the group's workflows (keeping their order and dates), then
    // deletes the group. An unknown id is no error.
    void deleteGroup(const QUuid& groupID);
    // Gives each group id its zero-based position in `groupIDs` as
    // sortOrder and the current time as modifiedDate; unknown ids change
    // nothing.
    void reorderGroups(const std::vector<QUuid>& groupIDs);

signals:
    void workflowGroupsChanged();
    void workflowConfigsChanged();
    void legacyMigrationRecordsChanged();

private:
    FeatureStore store_;
    std::vector<WorkflowGroupRecord> workflowGroups_;
    std::vector<WorkflowConfigRecord> workflowConfigs_;
    LegacyMigrationRecords legacyMigrationRecords_;
};

} // namespace vantrel::persistence
