#include "tests/Kestrum/session/MediaSessionHydrationTestSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using DetailBatch = MediaEndpointReadBatch<CullableDetails>;

// Six items, each with complete details rated 1.
class MediaSessionStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 6; ++i)
            items.push_back(sessionTestItem(QStringLiteral("item%1").arg(i), 100));
        endpoint->setItems(items);
        session->loadCullables();
        std::vector<CullableRef> refs;
        DetailBatch::ValuesByRef values;
        for (const auto& item : items) {
            refs.push_back(item.ref);
            values.emplace(item.ref, hydrationTestDetails(item.ref, 1));
        }
        access.applyReadDetails(DetailBatch::assemble(refs, values, {}), refs, true, true);
    }

    void rate(const CullableRef& ref, std::int64_t rating)
    {
        access.applyReadDetails(DetailBatch::assemble({ref}, {{ref, hydrationTestDetails(ref, rating)}}, {}), {ref},
                                true, true);
    }

    std::vector<Cullable> items;
    std::shared_ptr<SessionTestEndpoint> endpoint = std::make_shared<SessionTestEndpoint>();
    std::shared_ptr<MediaSession> session = MediaSession::create(endpoint);
    MediaSessionBookkeepingAccess access{*session};
};

TEST_F(MediaSessionStatisticsTest, ARatingChangeMovesOneCountAndReachesEverySubscriberOnce)
{
    auto first = session->statisticsUpdates(false);
    auto second = session->statisticsUpdates(false);

    rate(items[2].ref, 4);

    for (auto* subscriber : {&first, &second}) {
        const auto published = nextWithin(*subscriber);
        ASSERT_TRUE(published);
        EXPECT_EQ(published->totalItems, 6);
        EXPECT_EQ(histogramCount(published->countByRating, 1), 5);
        EXPECT_EQ(histogramCount(published->countByRating, 4), 1);
        EXPECT_FALSE(nextWithin(*subscriber, std::chrono::milliseconds(20)));
    }
    // The incremental value is the one a full count gives.
    EXPECT_EQ(session->statistics(), MediaStatistics::compute(session->cullables()));
}

TEST_F(MediaSessionStatisticsTest, AChangeThatLeavesTheItemAsItWasYieldsNothing)
{
    auto statistics = session->statisticsUpdates(false);
    rate(items[2].ref, 1);
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));
}

TEST_F(MediaSessionStatisticsTest, BaselinesAreAbsentFromHalfOfTheItemsOn)
{
    struct Case {
        std::size_t refCount;
        bool absent;
    };
    for (const Case testCase : {Case{0, false}, Case{2, false}, Case{3, true}, Case{6, true}}) {
        SCOPED_TRACE(testCase.refCount);
        std::unordered_set<CullableRef> refs;
        for (std::size_t i = 0; i < testCase.refCount; ++i)
            refs.insert(items[i].ref);
        const auto baseline = access.statisticsBaseline(refs);
        EXPECT_EQ(!baseline, testCase.absent);
        if (baseline) {
            EXPECT_EQ(baseline->refs, refs);
            EXPECT_EQ(baseline->itemsByRef.size(), refs.size());
        }
    }
    // Without items every ref asks for a full count.
    auto empty = MediaSession::create(std::make_shared<SessionTestEndpoint>());
    MediaSessionBookkeepingAccess emptyAccess(*empty);
    EXPECT_FALSE(emptyAccess.statisticsBaseline({items[0].ref}));
}

TEST_F(MediaSessionStatisticsTest, AnAbsentBaselineRecountsEveryItem)
{
    // Exactly half the items: a full count, which also sees the item
    // outside the set that changed without statistics.
    auto statistics = session->statisticsUpdates(false);
    access.applyReadDetails(
        DetailBatch::assemble({items[5].ref}, {{items[5].ref, hydrationTestDetails(items[5].ref, 3)}}, {}),
        {items[5].ref}, true, false);
    const auto baseline = access.statisticsBaseline({items[0].ref, items[1].ref, items[2].ref});
    ASSERT_FALSE(baseline);
    access.updateStatistics(baseline);
    const auto published = nextWithin(statistics);
    ASSERT_TRUE(published);
    EXPECT_EQ(histogramCount(published->countByRating, 3), 1);
}

TEST_F(MediaSessionStatisticsTest, ItemsLeavingAndJoiningBetweenBaselineAndUpdateAreCounted)
{
    const auto newcomer = sessionTestItem("newcomer", 5000);
    const auto baseline = access.statisticsBaseline({items[0].ref, newcomer.ref});
    ASSERT_TRUE(baseline);
    EXPECT_FALSE(baseline->itemsByRef.contains(newcomer.ref));

    auto loaded = access.loaded();
    loaded.erase(loaded.begin());
    loaded.emplace_back(newcomer);
    access.setLoaded(loaded);
    access.updateStatistics(baseline);

    const auto statistics = session->statistics();
    EXPECT_EQ(statistics.totalItems, 6);
    EXPECT_EQ(statistics.totalSizeOnDisk, 5u * 100u + 5000u);
    EXPECT_EQ(statistics.detailsLoadedCount, 5);
    EXPECT_EQ(statistics.detailsPendingCount, 1);
    EXPECT_EQ(statistics, MediaStatistics::compute(session->cullables()));
}

TEST_F(MediaSessionStatisticsTest, ArrivingDetailsMoveAnItemFromPendingToLoaded)
{
    session->invalidateDetails({items[4].ref});
    const auto before = session->statistics();
    EXPECT_EQ(before.detailsPendingCount, 1);
    EXPECT_EQ(before.fullDetailsPendingCount, 1);

    rate(items[4].ref, 2);
    const auto after = session->statistics();
    EXPECT_EQ(after.detailsLoadedCount, before.detailsLoadedCount + 1);
    EXPECT_EQ(after.fullDetailsLoadedCount, before.fullDetailsLoadedCount + 1);
    EXPECT_EQ(after.detailsPendingCount, 0);
    EXPECT_EQ(after.fullDetailsPendingCount, 0);
    EXPECT_EQ(histogramCount(after.countByCameraModel, QStringLiteral("Camera")), 6);
}

TEST_F(MediaSessionStatisticsTest, AnEmptyBaselineChangesNothing)
{
    auto statistics = session->statisticsUpdates(false);
    const auto baseline = access.statisticsBaseline({});
    ASSERT_TRUE(baseline);
    EXPECT_TRUE(baseline->refs.empty());
    access.setLoaded({});
    access.updateStatistics(baseline);
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));
    EXPECT_EQ(session->statistics().totalItems, 6);
}

TEST_F(MediaSessionStatisticsTest, ASubscriberAskingForTheCurrentValueGetsItAtOnce)
{
    auto current = session->statisticsUpdates(true);
    const auto first = nextWithin(current);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, session->statistics());
    EXPECT_EQ(first->totalItems, 6);

    auto later = session->statisticsUpdates(false);
    EXPECT_FALSE(nextWithin(later, std::chrono::milliseconds(20)));
}

} // namespace
