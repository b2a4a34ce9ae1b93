#include "Kestrum/manifest/MetadataSnapshotCodec.h"

#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::utc;

namespace {

CloudMetadataSnapshot codecTestManifest(const QStringList& baseNames)
{
    CloudMetadataSnapshot snapshot;
    snapshot.id = QUuid(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
    snapshot.name = QStringLiteral("Day 1/Ceremony");
    snapshot.sourceDisplayName = QStringLiteral("Card");
    snapshot.sourceKind = MetadataSnapshotSourceKind::applePhotos;
    snapshot.producerDeviceID = QStringLiteral("device-a");
    snapshot.producerDeviceName = QStringLiteral("Studio Mac");
    snapshot.membershipMode = MetadataSnapshotMembershipMode::liveFilter;
    snapshot.createdAt = utc(2025, 1, 31, 8, 15, 0);
    snapshot.updatedAt = utc(2025, 2, 1, 9, 0, 0);
    for (const QString& name : baseNames)
        snapshot.entries.push_back({name, std::nullopt});
    return snapshot;
}

QStringList codecTestEntryNames(const CloudMetadataSnapshot& snapshot)
{
    QStringList names;
    for (const auto& entry : snapshot.entries)
        names << entry.baseName;
    return names;
}

TEST(MetadataSnapshotCodec, WritesEntriesSortedByFoldedNameThenRawName)
{
    struct Case {
        const char* name;
        QStringList input;
        QStringList expected;
    };
    const Case cases[] = {
        {"case and leading space", {"b", "A", " a"}, {" a", "A", "b"}},
        {"blank names first", {"x", "  ", ""}, {"", "  ", "x"}},
        {"diacritics folded", {QStringLiteral("Éclair"), "eclair", "dog"}, {"dog", "eclair", QStringLiteral("Éclair")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = MetadataSnapshotCodec::decode(MetadataSnapshotCodec::encode(codecTestManifest(c.input)));
        EXPECT_EQ(codecTestEntryNames(decoded), c.expected);
    }
}

TEST(MetadataSnapshotCodec, RoundTripsDeterministicallyWithoutVolatileWorkflowFields)
{
    CloudMetadataSnapshot snapshot = codecTestManifest({"IMG_2", "IMG_1"});
    XMPPayload payload;
    payload.workflow.rating = 4;
    payload.workflow.creatorTool = QStringLiteral("Tool");
    payload.workflow.softwareAgent = QStringLiteral("Agent");
    payload.workflow.createDate = utc(2024, 1, 1);
    payload.workflow.modifyDate = utc(2024, 1, 2);
    payload.workflow.metadataDate = utc(2024, 1, 3);
    payload.iptcCore.dateCreated = utc(2024, 5, 6, 7, 8, 9);
    snapshot.entries[0].payload = payload;

    const QByteArray bytes = MetadataSnapshotCodec::encode(snapshot);
    EXPECT_EQ(snapshot.entries[0].payload->workflow.creatorTool, QStringLiteral("Tool")); // caller's copy untouched
    EXPECT_EQ(MetadataSnapshotCodec::encode(snapshot), bytes);
    EXPECT_TRUE(bytes.contains("\"Day 1/Ceremony\""));
    EXPECT_TRUE(bytes.contains("\"2025-01-31T08:15:00Z\""));
    EXPECT_TRUE(bytes.contains("\"2024-05-06T07:08:09Z\""));
    EXPECT_TRUE(bytes.contains("\"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\""));
    EXPECT_FALSE(bytes.contains("creatorTool"));
    EXPECT_LT(bytes.indexOf("\"createdAt\""), bytes.indexOf("\"updatedAt\""));

    const CloudMetadataSnapshot decoded = MetadataSnapshotCodec::decode(bytes);
    EXPECT_EQ(MetadataSnapshotCodec::encode(decoded), bytes);
    ASSERT_EQ(codecTestEntryNames(decoded), (QStringList{"IMG_1", "IMG_2"}));
    EXPECT_FALSE(decoded.entries[0].payload);
    ASSERT_TRUE(decoded.entries[1].payload);
    EXPECT_EQ(decoded.entries[1].payload->workflow.rating, 4);
    EXPECT_FALSE(decoded.entries[1].payload->workflow.creatorTool);
    EXPECT_EQ(decoded.entries[1].payload->iptcCore.dateCreated, utc(2024, 5, 6, 7, 8, 9));
    EXPECT_EQ(decoded.membershipMode, MetadataSnapshotMembershipMode::liveFilter);
    EXPECT_EQ(decoded.createdAt, snapshot.createdAt);
}

TEST(MetadataSnapshotCodec, RefusesOtherSchemaVersions)
{
    CloudMetadataSnapshot old = codecTestManifest({});
    old.schemaVersion = 1;
    try {
        MetadataSnapshotCodec::encode(old);
        ADD_FAILURE() << "encoded version 1";
    } catch (const MetadataSnapshotCodecError& error) {
        EXPECT_EQ(error.version, 1);
    }
    try {
        MetadataSnapshotCodec::decode(QByteArray(R"({"schemaVersion": 3})"));
        ADD_FAILURE() << "decoded version 3";
    } catch (const MetadataSnapshotCodecError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Velloset schema version 3 is not supported."));
    }
    EXPECT_THROW(MetadataSnapshotCodec::decode(QByteArray(R"({"name": "x"})")), DecodingError);
    EXPECT_THROW(MetadataSnapshotCodec::decode(QByteArray("not json")), DecodingError);
    QByteArray unknownKind = MetadataSnapshotCodec::encode(codecTestManifest({}));
    unknownKind.replace("\"applePhotos\"", "\"ftp\"");
    EXPECT_THROW(MetadataSnapshotCodec::decode(unknownKind), DecodingError);
}

} // namespace
