#include "Kestrum/session/AssetSummaryHydrator.h"
#include "Kestrum/session/MediaSession.h"

#include "tests/Kestrum/session/SessionTestEndpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

using namespace kestrum;
using namespace kestrum::test;

namespace {

class AssetSummaryHydrationTest : public ::testing::Test {
protected:
    std::shared_ptr<SessionTestEndpoint> endpoint = std::make_shared<SessionTestEndpoint>();
    std::shared_ptr<MediaSession> session;
    std::vector<Cullable> items;

    // `count` items of 10 bytes each, whose summaries say 20 bytes.
    void loadItems(int count)
    {
        for (int i = 0; i < count; ++i) {
            items.push_back(sessionTestItem(QStringLiteral("item%1").arg(i), 10));
            endpoint->setSummary(sessionTestItem(QStringLiteral("item%1").arg(i), 20));
        }
        endpoint->setItems(items);
        session = MediaSession::create(endpoint);
        session->loadCullables();
    }
};

TEST_F(AssetSummaryHydrationTest, BatchesReadWithBoundedConcurrencyAndApplyAsTheyArrive)
{
    loadItems(250);
    std::vector<AssetSummaryHydrationProgress> progress;
    const auto result = session->hydrateAssetSummaries(
        std::nullopt, 100, 2, [&](const AssetSummaryHydrationProgress& value) { progress.push_back(value); });

    auto sizes = endpoint->summaryBatchSizes();
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector{50, 100, 100}));
    EXPECT_LE(endpoint->maxSummaryReadsInFlight(), 2);
    EXPECT_EQ(result, (AssetSummaryHydrationResult{250, 250, 0, {}, 250}));
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress.back(), (AssetSummaryHydrationProgress{250, 250}));
    EXPECT_EQ(session->statistics().totalSizeOnDisk, 5000u);
    EXPECT_EQ(session->cullables()[7].cullable.assets[0].byteSize, 20);
}

TEST_F(AssetSummaryHydrationTest, ThirdReadStartsOnlyAfterAFinishedReadWasApplied)
{
    loadItems(250);
    endpoint->summaryGate.close();
    auto hydration =
        std::async(std::launch::async, [&] { return session->hydrateAssetSummaries(std::nullopt, 100, 2); });
    ASSERT_TRUE(endpoint->summaryGate.awaitWaiting(2));
    // Two reads wait at the gate; the third has not begun.
    EXPECT_EQ(endpoint->summaryBatchSizes().size(), 2u);
    endpoint->summaryGate.open();
    EXPECT_EQ(hydration.get().updatedCount, 250);
    EXPECT_EQ(endpoint->summaryBatchSizes().size(), 3u);
}

TEST_F(AssetSummaryHydrationTest, ZeroBatchSizeAndConcurrencyCountAsOne)
{
    loadItems(3);
    const auto result = session->hydrateAssetSummaries(std::nullopt, 0, 0);
    EXPECT_EQ(endpoint->summaryBatchSizes(), (std::vector{1, 1, 1}));
    EXPECT_EQ(endpoint->maxSummaryReadsInFlight(), 1);
    EXPECT_EQ(result.requestedCount, 3);
}

TEST_F(AssetSummaryHydrationTest, FailureAfterSomeBatchesKeepsThemAndRecountsStatistics)
{
    loadItems(3);
    endpoint->failSummaryRead(2, std::make_exception_ptr(MediaEndpointReadError::unreadable()));
    auto statistics = session->statisticsUpdates(false);

    EXPECT_THROW(session->hydrateAssetSummaries(std::nullopt, 1, 1), MediaEndpointReadError);

    // The first batch stays applied and the statistics tell of it; the
    // third batch was never read.
    EXPECT_EQ(endpoint->summaryBatchSizes().size(), 2u);
    EXPECT_EQ(session->cullables()[0].cullable.assets[0].byteSize, 20);
    EXPECT_EQ(session->cullables()[1].cullable.assets[0].byteSize, 10);
    const auto published = nextWithin(statistics);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->totalSizeOnDisk, 40u);
    EXPECT_EQ(session->statistics().totalSizeOnDisk, 40u);
}

TEST_F(AssetSummaryHydrationTest, SkipsWhatNeedsNoHydration)
{
    loadItems(2);
    const CullableRef unknown{vantrel::test::testEndpoint, "unknown"};
    EXPECT_EQ(session->hydrateAssetSummaries(std::vector{unknown}, 100, 2), AssetSummaryHydrationResult{});
    EXPECT_TRUE(endpoint->summaryBatchSizes().empty());

    // Only the requested, loaded refs, once each.
    const auto result = session->hydrateAssetSummaries(std::vector{items[1].ref, unknown, items[1].ref}, 100, 2);
    EXPECT_EQ(result.requestedCount, 1);
    EXPECT_EQ(endpoint->summaryBatchSizes(), std::vector{1});

    endpoint->hydratesSummaries = false;
    auto plain = MediaSession::create(endpoint);
    plain->loadCullables();
    EXPECT_EQ(plain->hydrateAssetSummaries(std::nullopt, 100, 2), AssetSummaryHydrationResult{});
}

TEST_F(AssetSummaryHydrationTest, RefReturnedInTwoBatchesCountsOnce)
{
    loadItems(2);
    AssetSummaryHydrator hydrator;
    int applied = 0;
    const auto totals = hydrator.hydrate({items[0].ref, items[1].ref, items[0].ref}, *endpoint, 2, 1,
                                         [&](const std::unordered_map<CullableRef, Cullable>& batch) {
                                             applied += int(batch.size());
                                             return int(batch.size());
                                         },
                                         {}, {});
    // A ref returned in two batches counts once; apply sees it twice.
    EXPECT_EQ(totals.returnedCount, 2);
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(totals.updatedCount, 3);
}

TEST_F(AssetSummaryHydrationTest, EmptyRefListReadsNothing)
{
    AssetSummaryHydrator hydrator;
    bool applied = false;
    const auto totals = hydrator.hydrate({}, *endpoint, 100, 2,
                                         [&](const std::unordered_map<CullableRef, Cullable>&) {
                                             applied = true;
                                             return 0;
                                         },
                                         {}, {});
    EXPECT_EQ(totals, AssetSummaryHydrator::Totals{});
    EXPECT_FALSE(applied);
    EXPECT_TRUE(endpoint->summaryBatchSizes().empty());
}

} // namespace
