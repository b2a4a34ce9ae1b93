#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/metadata/StripMetadataOptions.h"
#include "Kestrum/workflow/WorkflowOperationState.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

IPTCLocation placeWithGPS(const QString& city)
{
    IPTCLocation location;
    location.city = city;
    location.gpsLatitude = 59.9;
    location.gpsLongitude = 10.7;
    location.gpsAltitude = 12;
    location.gpsAltitudeRef = 0;
    return location;
}

XMPPayload culledPayload()
{
    XMPPayload payload;
    payload.iptcCore.headline = QStringLiteral("Harbour");
    payload.iptcExtension.locationsCreated = std::vector{placeWithGPS(QStringLiteral("Oslo"))};
    payload.iptcExtension.locationsShown = std::vector{placeWithGPS(QStringLiteral("Bergen"))};
    payload.workflow.rating = 4;
    payload.workflow.creatorTool = QStringLiteral("Camera");
    payload.vantrel.isFlagged = true;
    payload.vantrel.stackId = QStringLiteral("s1");
    return payload;
}

TEST(WorkflowOperationStateTests, StrippingAMetadataTrack)
{
    const auto payload = culledPayload();
    auto withoutGPS = payload;
    for (auto* locations : {&withoutGPS.iptcExtension.locationsCreated, &withoutGPS.iptcExtension.locationsShown}) {
        for (auto& location : **locations) {
            location.gpsLatitude.reset();
            location.gpsLongitude.reset();
            location.gpsAltitude.reset();
            location.gpsAltitudeRef.reset();
        }
    }
    auto withoutCulling = payload;
    withoutCulling.workflow.rating.reset();
    withoutCulling.vantrel = VantrelMetadata{};
    auto withoutBoth = withoutGPS;
    withoutBoth.workflow.rating.reset();
    withoutBoth.vantrel = VantrelMetadata{};

    struct Row {
        const char* name;
        StripMetadataOptions options;
        XMPPayload expected;
    };
    const Row rows[] = {
        {"nothing", {}, payload},
        {"GPS keeps the places", {true, false, false}, withoutGPS},
        {"culling data keeps the creator tool", {false, true, false}, withoutCulling},
        {"GPS and culling data", {true, true, false}, withoutBoth},
        {"IPTC and XMP empties the track", {false, true, true}, XMPPayload{}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.options.strippedPayload(payload), row.expected);
        EXPECT_EQ(row.options.isEmpty(), std::string_view(row.name) == "nothing");
    }
}

TEST(WorkflowOperationStateTests, SeededFromTheSubjectDetails)
{
    const auto empty = WorkflowOperationState::seeded(std::nullopt);
    EXPECT_FALSE(empty->effectiveMetadataPayload);
    EXPECT_FALSE(empty->creationDate);

    const QDateTime taken(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    const QDateTime digitized(QDate(2024, 5, 2), QTime(11, 0), Qt::UTC);
    CullableDetails details;
    details.metadata = CullableMetadata{details.ref, culledPayload(), {}};
    details.exif = MediaAssetEXIFData{};
    details.exif->data.dateTimeDigitized = digitized;
    auto state = WorkflowOperationState::seeded(details);
    EXPECT_EQ(state->effectiveMetadataPayload, culledPayload());
    EXPECT_EQ(state->originalFilesMetadataPayload, culledPayload());
    EXPECT_EQ(state->creationDate, digitized);
    EXPECT_EQ(state->originalFilesCreationDate, digitized);
    EXPECT_FALSE(state->materialized);
    EXPECT_FALSE(state->defersEmbeddedJPEGExtractionToDestination);

    details.exif->data.dateTimeOriginal = taken;
    EXPECT_EQ(WorkflowOperationState::seeded(details)->creationDate, taken);
}

TEST(WorkflowOperationStateTests, SavedCropIsMarkedAppliedOnlyWhenComplete)
{
    XMPCrop complete;
    complete.hasCrop = true;
    complete.left = 0.1;
    complete.top = 0.1;
    complete.right = 0.9;
    complete.bottom = 0.9;
    auto withoutEdge = complete;
    withoutEdge.bottom.reset();
    auto notACrop = complete;
    notACrop.hasCrop = false;
    auto applied = complete;
    applied.alreadyApplied = true;
    auto notApplied = complete;
    notApplied.alreadyApplied = false;

    struct Row {
        const char* name;
        XMPCrop crop;
        bool marks;
    };
    const Row rows[] = {
        {"complete crop", complete, true},    {"explicitly not applied", notApplied, true},
        {"missing edge", withoutEdge, false}, {"no crop", notACrop, false},
        {"already applied", applied, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WorkflowOperationState state;
        state.effectiveMetadataPayload = XMPPayload{};
        state.effectiveMetadataPayload->crop = row.crop;
        EXPECT_EQ(state.markSavedCropApplied(), row.marks);
        EXPECT_EQ(state.effectiveMetadataPayload->crop.alreadyApplied == true,
                  row.marks || row.crop.alreadyApplied == true);
    }
    WorkflowOperationState withoutPayload;
    EXPECT_FALSE(withoutPayload.markSavedCropApplied());
}

} // namespace
} // namespace kestrum
