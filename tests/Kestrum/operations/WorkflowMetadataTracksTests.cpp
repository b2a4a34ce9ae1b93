#include "Kestrum/operations/WorkflowApplyEXIFStepContext.h"
#include "Kestrum/operations/WorkflowApplyIPTCStepContext.h"
#include "Kestrum/operations/WorkflowMetadataTracks.h"
#include "Kestrum/operations/WorkflowStripMetadataStepContext.h"
#include "Kestrum/workflow/WorkflowOperationState.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

const QDateTime seeded(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
const QDateTime corrected(QDate(2023, 1, 2), QTime(3, 4), Qt::UTC);

XMPPayload ownMetadata()
{
    XMPPayload payload;
    payload.iptcCore.headline = QStringLiteral("Own");
    payload.iptcCore.keywords = std::vector{QStringLiteral("boat")};
    payload.workflow.rating = 3;
    return payload;
}

TEST(WorkflowMetadataTracksTests, IptcKeepsWhatEarlierStepsChanged)
{
    const auto base = ownMetadata();
    auto earlier = base;
    earlier.workflow.rating = 1; // changed by an earlier step, not by the template
    auto target = base;
    target.iptcCore.headline = QStringLiteral("Trip  "); // normalised before the change is taken
    target.iptcCore.keywords.reset();

    auto expectedEffective = earlier;
    expectedEffective.iptcCore.headline = QStringLiteral("Trip");
    expectedEffective.iptcCore.keywords.reset();
    auto expectedOriginal = base;
    expectedOriginal.iptcCore.headline = QStringLiteral("Trip");
    expectedOriginal.iptcCore.keywords.reset();

    const WorkflowMetadataTracks before{earlier, std::nullopt, seeded, seeded};
    const auto onlyProcessed =
        before.afterIPTC(WorkflowApplyIPTCStepContext(target, XMPWritePolicy::sidecarOnly, true, false), base);
    EXPECT_EQ(onlyProcessed.effectiveMetadataPayload, expectedEffective);
    EXPECT_EQ(onlyProcessed.originalFilesMetadataPayload, std::nullopt);

    const auto withOriginals =
        before.afterIPTC(WorkflowApplyIPTCStepContext(target, XMPWritePolicy::sidecarOnly, true, true), base);
    EXPECT_EQ(withOriginals.effectiveMetadataPayload, expectedEffective);
    EXPECT_EQ(withOriginals.originalFilesMetadataPayload, expectedOriginal);
    EXPECT_EQ(withOriginals.creationDate, seeded);
}

TEST(WorkflowMetadataTracksTests, CreationDatesFollowTheDateTaken)
{
    struct Row {
        const char* name;
        EXIFPatchValue<QDateTime> dateTaken;
        bool appliesToOriginalFiles;
        std::optional<QDateTime> expectedEffective;
        std::optional<QDateTime> expectedOriginal;
    };
    const Row rows[] = {
        {"set", EXIFPatchValue<QDateTime>::set(corrected), false, corrected, seeded},
        {"set on both tracks", EXIFPatchValue<QDateTime>::set(corrected), true, corrected, corrected},
        {"deleted", EXIFPatchValue<QDateTime>::remove(), true, std::nullopt, std::nullopt},
        {"unchanged", EXIFPatchValue<QDateTime>::unchanged(), true, seeded, seeded},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXIFPatch patch;
        patch.dateTimeOriginal = row.dateTaken;
        patch.userComment = EXIFPatchValue<QString>::set(QStringLiteral("x"));
        const WorkflowMetadataTracks before{ownMetadata(), ownMetadata(), seeded, seeded};
        const auto after = before.afterEXIF(WorkflowApplyEXIFStepContext(patch, row.appliesToOriginalFiles));
        EXPECT_EQ(after.creationDate, row.expectedEffective);
        EXPECT_EQ(after.originalFilesCreationDate, row.expectedOriginal);
        EXPECT_EQ(after.effectiveMetadataPayload, before.effectiveMetadataPayload);
    }
}

TEST(WorkflowMetadataTracksTests, StripStartsFromTheBaseWhenATrackIsUnset)
{
    const auto base = ownMetadata();
    auto withoutRating = base;
    withoutRating.workflow.rating.reset();
    const WorkflowMetadataTracks before{std::nullopt, std::nullopt, seeded, seeded};

    const auto culling =
        before.afterStrip(WorkflowStripMetadataStepContext(StripMetadataOptions{false, true, false}, false), base);
    EXPECT_EQ(culling.effectiveMetadataPayload, withoutRating);
    EXPECT_EQ(culling.originalFilesMetadataPayload, std::nullopt);

    const auto everything =
        before.afterStrip(WorkflowStripMetadataStepContext(StripMetadataOptions{false, true, true}, true), base);
    EXPECT_EQ(everything.effectiveMetadataPayload, XMPPayload{});
    EXPECT_EQ(everything.originalFilesMetadataPayload, XMPPayload{});
}

TEST(WorkflowMetadataTracksTests, StoredBackIntoTheState)
{
    WorkflowOperationState state;
    const WorkflowMetadataTracks tracks{ownMetadata(), std::nullopt, seeded, corrected};
    tracks.storeIn(state);
    EXPECT_EQ(WorkflowMetadataTracks::of(state), tracks);
}

} // namespace
} // namespace kestrum
