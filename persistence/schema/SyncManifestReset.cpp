#include "persistence/schema/SyncManifestReset.h"

#include <QDateTime>

namespace vantrel::persistence {

void resetManifestsForScopedMembership(Database& database)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const DatabaseRow& row : database.fetchAll(QStringLiteral("SELECT id FROM metadata_snapshots"))) {
        database.execute(QStringLiteral("INSERT INTO metadata_snapshot_sync_outbox (snapshotID, operation, updatedAt)\n"
                                        "VALUES (?, 'delete', ?)\n"
                                        "ON CONFLICT(snapshotID) DO UPDATE SET\n"
                                        "operation = 'delete',\n"
                                        "updatedAt = excluded.updatedAt"),
                         {row.text(QStringLiteral("id")), now});
    }
    database.execute(QStringLiteral("DELETE FROM metadata_snapshot_local_sources"));
    database.execute(QStringLiteral("DELETE FROM metadata_snapshots"));
}

} // namespace vantrel::persistence
