#include "persistence/records/MetadataSnapshotRecord.h"

namespace vantrel::persistence {

MetadataSnapshotRecord MetadataSnapshotRecord::fromRow(const DatabaseRow& row)
{
    return MetadataSnapshotRecord{
        row.text(QStringLiteral("id")),
        row.text(QStringLiteral("name")),
        row.text(QStringLiteral("sourceDisplayName")),
        row.text(QStringLiteral("sourceKind")),
        row.text(QStringLiteral("producerDeviceID")),
        row.text(QStringLiteral("producerDeviceName")),
        row.date(QStringLiteral("createdAt")),
        row.date(QStringLiteral("updatedAt")),
        row.integer(QStringLiteral("itemCount")),
        row.integer(QStringLiteral("schemaVersion")),
        row.bytes(QStringLiteral("snapshotData")),
    };
}

std::vector<std::pair<QString, DatabaseValue>> MetadataSnapshotRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("sourceDisplayName"), sourceDisplayName},
        {QStringLiteral("sourceKind"), sourceKind},
        {QStringLiteral("producerDeviceID"), producerDeviceID},
        {QStringLiteral("producerDeviceName"), producerDeviceName},
        {QStringLiteral("createdAt"), createdAt},
        {QStringLiteral("updatedAt"), updatedAt},
        {QStringLiteral("itemCount"), itemCount},
        {QStringLiteral("schemaVersion"), schemaVersion},
        {QStringLiteral("snapshotData"), snapshotData},
    };
}

} // namespace vantrel::persistence
