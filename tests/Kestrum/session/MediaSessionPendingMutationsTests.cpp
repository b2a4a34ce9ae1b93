#include "tests/Kestrum/session/MediaSessionHydrationTestSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

XMPPayloadPatch pendingRatingPatch(std::int64_t rating)
{
    XMPPayloadPatch patch;
    patch.workflow.rating = XMPPatchValue<std::int64_t>::set(rating);
    return patch;
}

XMPPayloadPatch pendingLabelPatch(ColorLabel label)
{
    XMPPayloadPatch patch;
    patch.workflow.label = XMPPatchValue<ColorLabel>::set(label);
    return patch;
}

MetadataUpdate pendingUpdate(const CullableRef& ref, const XMPPayloadPatch& patch)
{
    return MetadataUpdate{ref, patch, hydrationTestWritePolicy(), std::nullopt};
}

std::optional<std::int64_t> pendingShownRating(const std::optional<SessionCullable>& item)
{
    if (!item || !item->details || !item->details->metadata)
        return std::nullopt;
    return item->details->metadata->payload.workflow.rating;
}

// Items a, b and c; a and b with complete details (ratings 1 and 2), c
// without details.
class MediaSessionPendingMutationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        endpoint->setItems({a, b, c});
        session->loadCullables();
        access.applyReadDetails(
            MediaEndpointReadBatch<CullableDetails>::assemble(
                {a.ref, b.ref}, {{a.ref, hydrationTestDetails(a.ref, 1)}, {b.ref, hydrationTestDetails(b.ref, 2)}}, {}),
            {a.ref, b.ref}, true, true);
    }

    std::unordered_set<CullableRef> all() const { return {a.ref, b.ref, c.ref}; }

    Cullable a = sessionTestItem("a");
    Cullable b = sessionTestItem("b");
    Cullable c = sessionTestItem("c");
    std::shared_ptr<SessionTestEndpoint> endpoint = std::make_shared<SessionTestEndpoint>();
    std::shared_ptr<MediaSession> session = MediaSession::create(endpoint);
    MediaSessionBookkeepingAccess access{*session};
};

TEST_F(MediaSessionPendingMutationsTest, ItemsWithoutPendingChangesComeBackAsLoaded)
{
    EXPECT_EQ(session->cullables(), access.loaded());
    EXPECT_EQ(itemRefs(session->cullables()), (std::vector{a.ref, b.ref, c.ref}));
    EXPECT_EQ(session->cullable(c.ref), access.loaded()[2]);
}

TEST_F(MediaSessionPendingMutationsTest, ARatingOfAnItemWithoutDetailsGivesMetadataOnlyDetailsStillIncomplete)
{
    const auto generations =
        access.applyOptimisticMetadataUpdates({pendingUpdate(c.ref, pendingRatingPatch(4))}, all());
    ASSERT_EQ(generations.size(), 1u);

    const auto shown = session->cullable(c.ref);
    ASSERT_TRUE(shown && shown->details);
    EXPECT_FALSE(shown->detailsAreComplete);
    EXPECT_EQ(pendingShownRating(shown), 4);
    EXPECT_FALSE(shown->details->exif);
    EXPECT_FALSE(shown->details->rawEXIF);
    EXPECT_FALSE(shown->details->video);
    EXPECT_TRUE(shown->details->metadata->layers.empty());
    // The loaded item itself is untouched.
    EXPECT_FALSE(access.loaded()[2].details);

    // An item with details keeps its EXIF data under the pending change.
    access.applyOptimisticMetadataUpdates({pendingUpdate(a.ref, pendingRatingPatch(5))}, all());
    const auto withExif = session->cullable(a.ref);
    EXPECT_EQ(pendingShownRating(withExif), 5);
    EXPECT_EQ(withExif->details->exif, access.loaded()[0].details->exif);
    EXPECT_TRUE(withExif->detailsAreComplete);
}

TEST_F(MediaSessionPendingMutationsTest, OverlappingChangesOfOneItemSettleOnlyWithTheNewestGeneration)
{
    const auto revision = session->currentRevision();
    const auto first = access.applyOptimisticMetadataUpdates({pendingUpdate(a.ref, pendingRatingPatch(4))}, all());
    const auto second =
        access.applyOptimisticMetadataUpdates({pendingUpdate(a.ref, pendingLabelPatch(ColorLabel::red))}, all());
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_GT(second.at(a.ref), first.at(a.ref));
    EXPECT_EQ(session->currentRevision(), revision + 2);

    // One entry, carrying both changes and the second generation.
    const auto pending = access.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.at(a.ref).generation, second.at(a.ref));
    const auto shown = session->cullable(a.ref);
    EXPECT_EQ(pendingShownRating(shown), 4);
    EXPECT_EQ(shown->details->metadata->payload.workflow.label, ColorLabel::red);

    // The older write ends first: its settle leaves the newer change alone.
    access.settlePendingMutations({a.ref}, first, true);
    EXPECT_EQ(access.pending().size(), 1u);
    EXPECT_EQ(session->currentRevision(), revision + 2);
    EXPECT_EQ(pendingShownRating(session->cullable(a.ref)), 4);

    access.settlePendingMutations({a.ref}, second, true);
    EXPECT_TRUE(access.pending().empty());
    EXPECT_EQ(session->currentRevision(), revision + 3);
    EXPECT_EQ(pendingShownRating(session->cullable(a.ref)), 1);
}

TEST_F(MediaSessionPendingMutationsTest, TwoUpdatesOfOneItemInOneCallLeaveOneEntryWithTheLaterGeneration)
{
    const auto revision = session->currentRevision();
    const auto generations = access.applyOptimisticMetadataUpdates(
        {pendingUpdate(a.ref, pendingRatingPatch(3)), pendingUpdate(b.ref, pendingRatingPatch(3)),
         pendingUpdate(a.ref, pendingLabelPatch(ColorLabel::blue))},
        all());
    ASSERT_EQ(generations.size(), 2u);
    EXPECT_GT(generations.at(a.ref), generations.at(b.ref));
    EXPECT_EQ(access.pending().at(a.ref).generation, generations.at(a.ref));
    EXPECT_EQ(session->currentRevision(), revision + 1);
    const auto shown = session->cullable(a.ref);
    EXPECT_EQ(pendingShownRating(shown), 3);
    EXPECT_EQ(shown->details->metadata->payload.workflow.label, ColorLabel::blue);
}

TEST_F(MediaSessionPendingMutationsTest, UpdatesThatTakeNoPartChangeNothing)
{
    const CullableRef unloaded{vantrel::test::testEndpoint, "file:///photos/gone.jpg"};
    struct Case {
        const char* name;
        std::vector<MetadataUpdate> updates;
        std::unordered_set<CullableRef> refs;
    };
    const std::vector<Case> cases{
        {"empty patch", {pendingUpdate(a.ref, XMPPayloadPatch{})}, all()},
        {"outside the given set", {pendingUpdate(a.ref, pendingRatingPatch(5))}, {b.ref}},
        {"not loaded", {pendingUpdate(unloaded, pendingRatingPatch(5))}, {unloaded}},
    };
    auto statistics = session->statisticsUpdates(false);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto revision = session->currentRevision();
        EXPECT_TRUE(access.applyOptimisticMetadataUpdates(testCase.updates, testCase.refs).empty());
        EXPECT_EQ(session->currentRevision(), revision);
        EXPECT_TRUE(access.pending().empty());
    }
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));
}

TEST_F(MediaSessionPendingMutationsTest, SettingAValueTheItemHasStillRecordsAGeneration)
{
    const auto generations =
        access.applyOptimisticMetadataUpdates({pendingUpdate(a.ref, pendingRatingPatch(1))}, all());
    ASSERT_EQ(generations.size(), 1u);
    EXPECT_TRUE(access.pending().at(a.ref).patch.isEmpty());
    EXPECT_EQ(session->cullable(a.ref), access.loaded()[0]);
}

TEST_F(MediaSessionPendingMutationsTest, ThePendingPatchIsTheDifferenceFromTheLoadedPayloadAndFollowsNewReads)
{
    access.applyOptimisticMetadataUpdates({pendingUpdate(a.ref, pendingLabelPatch(ColorLabel::green))}, all());
    // The rating was not part of the change: a fresh read's rating shows
    // under the pending label.
    access.applyReadDetails(
        MediaEndpointReadBatch<CullableDetails>::assemble({a.ref}, {{a.ref, hydrationTestDetails(a.ref, 5)}}, {}),
        {a.ref}, true, true);
    const auto shown = session->cullable(a.ref);
    EXPECT_EQ(pendingShownRating(shown), 5);
    EXPECT_EQ(shown->details->metadata->payload.workflow.label, ColorLabel::green);
}

TEST_F(MediaSessionPendingMutationsTest, ChangesShowInTheStatisticsAndLeaveWithTheirSettle)
{
    auto statistics = session->statisticsUpdates(false);
    const auto generations =
        access.applyOptimisticMetadataUpdates({pendingUpdate(a.ref, pendingRatingPatch(5))}, all());
    auto published = nextWithin(statistics);
    ASSERT_TRUE(published);
    EXPECT_EQ(histogramCount(published->countByRating, 5), 1);
    EXPECT_EQ(histogramCount(published->countByRating, 1), 0);

    // A settle that matches nothing changes nothing.
    const auto revision = session->currentRevision();
    access.settlePendingMutations({b.ref, c.ref}, generations, true);
    access.settlePendingMutations({a.ref}, {{a.ref, generations.at(a.ref) + 7}}, true);
    EXPECT_EQ(session->currentRevision(), revision);
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));

    // Without a statistics update the pending value stays counted.
    access.settlePendingMutations({a.ref}, generations, false);
    EXPECT_EQ(session->currentRevision(), revision + 1);
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));
    EXPECT_EQ(histogramCount(session->statistics().countByRating, 5), 1);
}

TEST_F(MediaSessionPendingMutationsTest, ASettleWithStatisticsCountsTheLoadedValueAgain)
{
    auto statistics = session->statisticsUpdates(false);
    const auto generations =
        access.applyOptimisticMetadataUpdates({pendingUpdate(a.ref, pendingRatingPatch(5))}, all());
    ASSERT_TRUE(nextWithin(statistics));
    access.settlePendingMutations({a.ref, a.ref}, generations, true);
    const auto published = nextWithin(statistics);
    ASSERT_TRUE(published);
    EXPECT_EQ(histogramCount(published->countByRating, 5), 0);
    EXPECT_EQ(histogramCount(published->countByRating, 1), 1);
}

} // namespace
