#include "persistence/records/MetadataSnapshotSchema.h"

#include "persistence/base/RecordAccess.h"
#include "persistence/records/MetadataSnapshotRecord.h"

namespace vantrel::persistence::MetadataSnapshotSchema {

void saveSnapshot(const kestrum::CloudMetadataSnapshot& snapshot, const QByteArray& snapshotData, Database& database)
{
    const MetadataSnapshotRecord record{
        DatabaseValue::uuidText(snapshot.id),
        snapshot.name,
        snapshot.sourceDisplayName,
        kestrum::toString(snapshot.sourceKind),
        snapshot.producerDeviceID,
        snapshot.producerDeviceName,
        snapshot.createdAt,
        snapshot.updatedAt,
        qint64(snapshot.entries.size()),
        snapshot.schemaVersion,
        snapshotData,
    };

    if (!updateExistingColumnsIfPresent(database, record))
        insertRecord(database, record);
}

} // namespace vantrel::persistence::MetadataSnapshotSchema
