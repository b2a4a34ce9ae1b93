#pragma once

#include "persistence/records/MetadataSnapshotSyncStatus.h"

#include "Kestrum/manifest/MetadataSnapshotMembershipMode.h"
#include "Kestrum/manifest/MetadataSnapshotSourceKind.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace vantrel::persistence {

// One listed Velloset manifest: its row of metadata_snapshots with its sync
// status and, for manifests this device publishes, its local source. Its
// identity in lists is `id`.
struct MetadataSnapshotSummary {
    QUuid id;
    QString name;
    QString sourceDisplayName;
    kestrum::MetadataSnapshotSourceKind sourceKind = kestrum::MetadataSnapshotSourceKind::filesystem;
    QString producerDeviceID;
    QString producerDeviceName;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 itemCount = 0;
    qint64 schemaVersion = 0;
    MetadataSnapshotSyncStatus syncStatus = MetadataSnapshotSyncStatus::synced;
    std::optional<QString> localSourceIdentifier;
    kestrum::MetadataSnapshotMembershipMode membershipMode = kestrum::MetadataSnapshotMembershipMode::fixed;
    std::optional<QUuid> filterPresetID;

    friend bool operator==(const MetadataSnapshotSummary&, const MetadataSnapshotSummary&) = default;
};

} // namespace vantrel::persistence
