#pragma once

// The database migrations that carry the earlier desktop release's workflows
// over: a first conversion of every legacy workflow, then the runs that
// finish what later releases can convert. Each takes the database inside the
// migration that registers it and throws the first database or encoding
// error it meets. Every JSON document they write is coded with sorted keys.

#include "persistence/legacy/LegacyDestinationSnapshot.h"
#include "persistence/legacy/WorkflowLegacyMigrationRecord.h"

#include "persistence/records/NetworkLocationRecord.h"
#include "persistence/records/WorkflowConfigRecord.h"

#include <QSet>

namespace vantrel::persistence {
class Database;
class DatabaseRow;
} // namespace vantrel::persistence

namespace vantrel::persistence::LegacyWorkflowMigration {

// "v32 legacy desktop workflow conversion"
void convertLegacyDesktopWorkflows(Database& database);
// "v34 workflow metadata stripping"
void applyMetadataStripping(Database& database);
// "v35 workflow Adobe DNG conversion"
void applyDNGConversion(Database& database);
// "v40 workflow FTP destinations", after its migration added remoteServerID.
void reconnectRemoteServers(Database& database);
// "v40 workflow FTP destinations" as a whole: the column, then the run.
void migrateWorkflowFTPDestinations(Database& database);
// "v42 reconnect legacy workflow network locations"
void reconnectNetworkLocations(Database& database);
// "v47 canonical workflow processing steps", again as "v48 infer workflow
// image conversion".
void reconcileCanonicalSteps(Database& database);

// Removes the resolved issues from the record's stored ones (joined with
// `addedIssues`) and writes what is left: the record rewritten with its new
// state, issues, version and date, or, with no issue left, deleted and its
// workflow enabled again when it was enabled before the migration.
void settleRecord(Database& database, WorkflowLegacyMigrationRecord record,
                  const WorkflowLegacyMigrationIssueSet& resolvedIssues, std::int64_t migrationVersion,
                  const WorkflowLegacyMigrationIssueSet& addedIssues = {});

// The JSON of a legacy row's destination columns among `columns`, or nothing
// when the row holds none of the optional ones.
std::optional<QByteArray> destinationSnapshotData(const DatabaseRow& row, const QSet<QString>& columns);

// The network location a NAS workflow is linked to: the one it names, else
// the first whose normalised location equals the workflow's, else a new one
// (inserted, appended to `locations`, taking `nextSortOrder`, which is then
// raised by one). Nothing when the workflow has no usable location.
std::optional<NetworkLocationRecord> resolveNetworkLocation(Database& database, const WorkflowConfigRecord& workflow,
                                                            const std::optional<LegacyDestinationSnapshot>& snapshot,
                                                            std::vector<NetworkLocationRecord>& locations,
                                                            qint64& nextSortOrder);

// The existing FTP or FTPS server a remote-server workflow names (itself, or
// through its snapshot when it names none); nothing otherwise.
std::optional<QUuid> resolveRemoteServerID(Database& database, const WorkflowConfigRecord& workflow,
                                           const std::optional<LegacyDestinationSnapshot>& snapshot);

} // namespace vantrel::persistence::LegacyWorkflowMigration
