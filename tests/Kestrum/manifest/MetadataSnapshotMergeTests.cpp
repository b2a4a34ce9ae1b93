#include "Kestrum/manifest/MetadataSnapshotMerge.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

XMPPayload snapshot()
{
    XMPPayload payload;
    payload.workflow.rating = 4;
    payload.workflow.creatorTool = QStringLiteral("Other tool");
    payload.workflow.createDate = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    payload.vantrel.isFlagged = true;
    payload.vantrel.stackId = QStringLiteral("stack");
    payload.vantrel.stackPosition = -1;
    payload.iptcCore.headline = QStringLiteral("From the manifest");
    payload.crop.hasCrop = true;
    payload.crop.left = 0.1;
    payload.crop.top = 0.1;
    payload.crop.right = 0.9;
    payload.crop.bottom = 0.9;
    return payload;
}

XMPPayload destination()
{
    XMPPayload payload;
    payload.workflow.rating = 1;
    payload.workflow.creatorTool = QStringLiteral("Camera");
    payload.iptcCore.city = QStringLiteral("Oslo");
    payload.vantrel.stackId = QStringLiteral("own");
    payload.vantrel.stackPosition = 2;
    return payload;
}

TEST(MetadataSnapshotMerge, TakesWhatTheSelectionAsksWhereTheSnapshotHasIt)
{
    const struct Case {
        MetadataSnapshotApplySelection selection;
        bool cullData;
        bool iptc;
        bool crop;
    } cases[] = {
        {MetadataSnapshotApplySelection::allMetadata, true, true, true},
        {MetadataSnapshotApplySelection::cullData, true, false, false},
        {MetadataSnapshotApplySelection::iptc, false, true, false},
        {MetadataSnapshotApplySelection::cullDataAndIPTC, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.selection).toStdString());
        const auto merged = MetadataSnapshotMerge::mergePayload(snapshot(), destination(), c.selection);
        EXPECT_EQ(merged.workflow.rating, c.cullData ? 4 : 1);
        EXPECT_EQ(merged.vantrel.isFlagged, c.cullData ? std::optional(true) : std::nullopt);
        EXPECT_EQ(merged.iptcCore.headline, c.iptc ? std::optional(QStringLiteral("From the manifest")) : std::nullopt);
        EXPECT_EQ(merged.crop.hasCrop, c.crop ? std::optional(true) : std::nullopt);
        // Never taken: the snapshot's tool and dates, and a stack with a
        // negative position. Kept: what the snapshot does not have.
        EXPECT_EQ(merged.workflow.creatorTool, QStringLiteral("Camera"));
        EXPECT_FALSE(merged.workflow.createDate);
        EXPECT_EQ(merged.vantrel.stackId, QStringLiteral("own"));
        EXPECT_EQ(merged.iptcCore.city, QStringLiteral("Oslo"));
    }
}

} // namespace
} // namespace kestrum
