#pragma once

#include "persistence/legacy/WorkflowLegacyMigrationIssue.h"
#include "persistence/legacy/WorkflowLegacyMigrationState.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::persistence {

// One row of workflow_legacy_migration_state: the outcome of carrying one
// workflow of the earlier desktop release over, with copies of its legacy
// steps and destination so that later migrations can finish the work.
struct WorkflowLegacyMigrationRecord {
    static constexpr const char* tableName = "workflow_legacy_migration_state";

    QUuid workflowID;
    QByteArray sourceStepsData;
    std::optional<QByteArray> sourceDestinationData;
    QString stateRaw;
    QByteArray issuesData;
    bool wasEnabled = false;
    std::int64_t migrationVersion = 0;
    QDateTime migratedDate;

    // The parsed state; an unknown text reads as unreadable.
    WorkflowLegacyMigrationState state() const;
    // The stored issues in stored order; unreadable bytes read as
    // [malformedSteps].
    std::vector<WorkflowLegacyMigrationIssue> issues() const;
    // True unless the state text is exactly "converted".
    bool needsAttention() const;

    friend bool operator==(const WorkflowLegacyMigrationRecord&, const WorkflowLegacyMigrationRecord&) = default;
};

// The eight field names as keys; "sourceDestinationData" left out when
// absent, the other seven required when reading.
void to_json(nlohmann::json& j, const WorkflowLegacyMigrationRecord& value);
void from_json(const nlohmann::json& j, WorkflowLegacyMigrationRecord& value);

} // namespace vantrel::persistence
