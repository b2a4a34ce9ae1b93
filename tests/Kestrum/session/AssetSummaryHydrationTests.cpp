#include "Kestrum/session/AssetSummaryHydrator.h"
#include "Kestrum/session/MediaSession.h"

#include "tests/Kestrum/session/MediaSessionHydrationTestSupport.h"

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

// Records what it is asked about and names an extra ref in its answer.
class SummaryQuestionEndpoint : public SessionTestEndpoint {
public:
    std::vector<CullableRef> refsNeedingAssetSummaries(const std::vector<Cullable>& cullables,
                                                       std::stop_token stop) override
    {
        std::vector<CullableRef> asked;
        for (const auto& cullable : cullables)
            asked.push_back(cullable.ref);
        questions.push_back(asked);
        auto answer = SessionTestEndpoint::refsNeedingAssetSummaries(cullables, stop);
        answer.insert(answer.end(), extraAnswers.begin(), extraAnswers.end());
        return answer;
    }
    std::vector<std::vector<CullableRef>> questions;
    std::vector<CullableRef> extraAnswers;
};

TEST(AssetSummaryHydrationSessionTest, OnlyLoadedRefsAreAskedAboutAndHydrated)
{
    auto endpoint = std::make_shared<SummaryQuestionEndpoint>();
    const auto a = sessionTestItem("a", 10);
    const auto b = sessionTestItem("b", 10);
    const CullableRef unloaded{vantrel::test::testEndpoint, "file:///photos/gone.jpg"};
    endpoint->setItems({a, b});
    endpoint->setSummary(sessionTestItem("a", 30));
    endpoint->setSummary(sessionTestItem("b", 30));
    endpoint->extraAnswers = {unloaded};
    auto session = MediaSession::create(endpoint);
    session->loadCullables();
    SessionLogCapture log;

    // Only unloaded refs: the endpoint is asked about nothing.
    EXPECT_EQ(session->hydrateAssetSummaries(std::vector{unloaded}, 100, 2), AssetSummaryHydrationResult{});
    ASSERT_EQ(endpoint->questions.size(), 1u);
    EXPECT_TRUE(endpoint->questions[0].empty());
    endpoint->extraAnswers.clear();
    EXPECT_EQ(session->hydrateAssetSummaries(std::vector<CullableRef>{}, 100, 2), AssetSummaryHydrationResult{});
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("Asset summary hydration skipped: all requested summaries are current"))
            .size(),
        2u);

    // An answer naming an unloaded ref hydrates only the loaded ones, once.
    endpoint->extraAnswers = {unloaded, a.ref};
    const auto result = session->hydrateAssetSummaries(std::vector{a.ref, a.ref}, 100, 2);
    EXPECT_EQ(endpoint->questions.back(), std::vector{a.ref});
    EXPECT_EQ(endpoint->summaryBatchSizes(), std::vector{1});
    EXPECT_EQ(result, (AssetSummaryHydrationResult{1, 1, 0, {}, 1}));
    EXPECT_EQ(session->statistics().totalSizeOnDisk, 40u);
}

TEST(AssetSummaryHydrationSessionTest, SummariesEqualToTheLoadedOnesChangeNothingButAreLogged)
{
    auto endpoint = std::make_shared<SessionTestEndpoint>();
    const auto a = sessionTestItem("a", 10);
    endpoint->setItems({a});
    endpoint->setSummary(a);
    auto session = MediaSession::create(endpoint);
    session->loadCullables();
    auto statistics = session->statisticsUpdates(false);
    SessionLogCapture log;

    EXPECT_EQ(session->hydrateAssetSummaries(std::nullopt, 100, 2), (AssetSummaryHydrationResult{1, 1, 0, {}, 0}));
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Asset summary hydration applied:")),
              std::vector<QString>{QStringLiteral(
                  "Asset summary hydration applied: requested=1 returned=1 absent=0 failures=0 updated=0")});
}

TEST(AssetSummaryHydrationSessionTest, EndpointsWithoutSummariesAreSkippedWithTheirKind)
{
    for (const auto kind : {MediaEndpointKind::ftp, MediaEndpointKind::camera}) {
        auto endpoint = std::make_shared<SessionTestEndpoint>(kind);
        endpoint->hydratesSummaries = false;
        auto session = MediaSession::create(endpoint);
        SessionLogCapture log;
        EXPECT_EQ(session->hydrateAssetSummaries(std::nullopt, 100, 2), AssetSummaryHydrationResult{});
        EXPECT_EQ(log.lines(),
                  std::vector<QString>{
                      QStringLiteral("Asset summary hydration skipped: endpoint kind=%1 does not support summaries")
                          .arg(toString(kind))});
    }
}

} // namespace
