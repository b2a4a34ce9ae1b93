#pragma once

#include "Kestrum/manifest/MetadataSnapshotEntry.h"
#include "Kestrum/manifest/MetadataSnapshotMembershipMode.h"
#include "Kestrum/manifest/MetadataSnapshotSourceKind.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace kestrum {

// A Velloset manifest: the culling decisions made on the items of one
// source, one entry per item. Its one serialized form is written and read by
// MetadataSnapshotCodec.
struct CloudMetadataSnapshot {
    static constexpr std::int64_t currentSchemaVersion = 2;

    std::int64_t schemaVersion = currentSchemaVersion;
    QUuid id;
    QString name;
    QString sourceDisplayName;
    MetadataSnapshotSourceKind sourceKind = MetadataSnapshotSourceKind::filesystem;
    QString producerDeviceID; // the device that created the manifest
    QString producerDeviceName;
    MetadataSnapshotMembershipMode membershipMode = MetadataSnapshotMembershipMode::fixed;
    QDateTime createdAt;
    QDateTime updatedAt; // the last content change
    std::vector<MetadataSnapshotEntry> entries;

    // Every field in declaration order: texts by canonical equivalence,
    // dates as exact instants, entries element by element.
    friend bool operator==(const CloudMetadataSnapshot& a, const CloudMetadataSnapshot& b);
};

} // namespace kestrum
