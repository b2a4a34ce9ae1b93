// Legacy destinations against the database: the snapshot of a legacy row and
// the re-linking of NAS and remote-server workflows.
#include "persistence/legacy/LegacyWorkflowMigration.h"
#include "persistence/legacy/LegacyWorkflowMigrationRuns.h"

#include "persistence/base/Database.h"
#include "persistence/base/RecordAccess.h"
#include "persistence/records/FTPServerRecord.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence::LegacyWorkflowMigration {

std::optional<QByteArray> destinationSnapshotData(const DatabaseRow& row, const QSet<QString>& columns)
{
    const auto text = [&](const char* name) -> std::optional<QString> {
        const QString column = QString::fromLatin1(name);
        return columns.contains(column) ? row.optionalText(column) : std::nullopt;
    };
    LegacyDestinationSnapshot snapshot;
    snapshot.destinationRaw = row.text(QStringLiteral("destinationRaw"));
    snapshot.nasLocationString = text("nasLocationString");
    snapshot.remoteProtocolRaw = text("remoteProtocolRaw");
    snapshot.remoteHost = text("remoteHost");
    if (columns.contains(QStringLiteral("remotePort")))
        snapshot.remotePort = row.optionalInteger(QStringLiteral("remotePort"));
    snapshot.remoteUsername = text("remoteUsername");
    snapshot.remoteRootPath = text("remoteRootPath");
    if (columns.contains(QStringLiteral("remotePrivateKeyBookmarkData")))
        snapshot.remotePrivateKeyBookmarkData = row.optionalBytes(QStringLiteral("remotePrivateKeyBookmarkData"));
    snapshot.remotePrivateKeyPath = text("remotePrivateKeyPath");
    snapshot.remoteServerID = text("remoteServerID");
    if (snapshot.hasNoLegacyValues())
        return std::nullopt;
    return kestrum::encodeJson(snapshot);
}

std::optional<NetworkLocationRecord> resolveNetworkLocation(Database& database, const WorkflowConfigRecord& workflow,
                                                            const std::optional<LegacyDestinationSnapshot>& snapshot,
                                                            std::vector<NetworkLocationRecord>& locations,
                                                            qint64& nextSortOrder)
{
    if (workflow.networkLocationID) {
        for (const auto& location : locations) {
            if (location.id == *workflow.networkLocationID)
                return location;
        }
    }
    std::optional<QString> text = workflow.nasLocationString;
    if (!text && snapshot)
        text = snapshot->nasLocationString;
    if (!text)
        return std::nullopt;
    const auto normalized = normalizedNASLocation(*text);
    if (!normalized)
        return std::nullopt;
    for (const auto& location : locations) {
        if (normalizedNASLocation(location.location) == normalized)
            return location;
    }
    NetworkLocationRecord created;
    created.id = QUuid::createUuid();
    created.location = *normalized;
    created.sortOrder = nextSortOrder;
    insertRecord(database, created, RecordConflictPolicy::abort);
    locations.push_back(created);
    ++nextSortOrder;
    return created;
}

std::optional<QUuid> resolveRemoteServerID(Database& database, const WorkflowConfigRecord& workflow,
                                           const std::optional<LegacyDestinationSnapshot>& snapshot)
{
    std::optional<QUuid> candidate = workflow.remoteServerID;
    if (!candidate && snapshot && snapshot->remoteServerID) {
        try {
            candidate = kestrum::Json(*snapshot->remoteServerID).get<QUuid>();
        } catch (const kestrum::DecodingError&) {
            return std::nullopt;
        }
    }
    if (!candidate)
        return std::nullopt;
    const auto server = fetchRecord<FTPServerRecord>(database, *candidate);
    if (!server || !server->serverProtocol())
        return std::nullopt;
    return candidate;
}

} // namespace vantrel::persistence::LegacyWorkflowMigration
