#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

namespace vantrel::persistence {

// One row of metadata_snapshots: a Velloset manifest as its encoded JSON
// (`snapshotData`) with the fields the list shows. `id` is the manifest's
// UUID as lower-case text; `sourceKind` one of the source-kind texts.
struct MetadataSnapshotRecord {
    QString id;
    QString name;
    QString sourceDisplayName;
    QString sourceKind;
    QString producerDeviceID;
    QString producerDeviceName;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 itemCount = 0;
    qint64 schemaVersion = 0;
    QByteArray snapshotData;

    static inline const QString databaseTableName = QStringLiteral("metadata_snapshots");
    static MetadataSnapshotRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const MetadataSnapshotRecord&, const MetadataSnapshotRecord&) = default;
};

} // namespace vantrel::persistence
