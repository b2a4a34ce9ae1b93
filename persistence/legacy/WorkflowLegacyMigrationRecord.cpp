#include "persistence/legacy/WorkflowLegacyMigrationRecord.h"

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
