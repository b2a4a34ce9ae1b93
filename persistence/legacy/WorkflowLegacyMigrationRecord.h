#pragma once

#include "persistence/legacy/WorkflowLegacyMigrationIssue.h"
#include "persistence/legacy/WorkflowLegacyMigrationState.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include "persistence/base/DatabaseRow.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::persistence {

class Database;

// One row of workflow_legacy_migration_state: the outcome of carrying one
// workflow of the earlier desktop release over, with copies of its legacy
// steps and destination so that later migrations can finish the work.
struct WorkflowLegacyMigrationRecord {
    static inline const QString databaseTableName = QStringLiteral("workflow_legacy_migration_state");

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

    // Row coding: `workflowID` as lower-case UUID text, dates in the
    // database's form. A required column that is NULL or of another kind
    // throws kestrum::DecodingError.
    static WorkflowLegacyMigrationRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    // The table, keyed by `workflowID`, referencing workflow_configs (a
    // deleted workflow takes its row with it).
    static void createTable(Database& database);

    // The record operations, keyed by `workflowID`. Each throws the
    // database's error.
    static std::vector<WorkflowLegacyMigrationRecord> fetchAll(Database& database);
    static std::optional<WorkflowLegacyMigrationRecord> fetch(Database& database, const QUuid& workflowID);
    // A plain insert fails on an existing row; a replacing one rewrites it.
    void insert(Database& database, bool replacing = false) const;
    // Writes every column of the row with this `workflowID`; throws
    // RecordNotFoundError when there is none.
    void update(Database& database) const;
    // Whether there was a row to delete.
    static bool remove(Database& database, const QUuid& workflowID);

    friend bool operator==(const WorkflowLegacyMigrationRecord&, const WorkflowLegacyMigrationRecord&) = default;
};

// The eight field names as keys; "sourceDestinationData" left out when
// absent, the other seven required when reading.
void to_json(nlohmann::json& j, const WorkflowLegacyMigrationRecord& value);
void from_json(const nlohmann::json& j, WorkflowLegacyMigrationRecord& value);

} // namespace vantrel::persistence
