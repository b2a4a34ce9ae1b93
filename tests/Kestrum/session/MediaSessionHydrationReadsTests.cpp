#include "tests/Kestrum/session/MediaSessionHydrationTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using DetailBatch = MediaEndpointReadBatch<CullableDetails>;

// A session over a HydrationTestEndpoint of the given kind holding `count`
// items, without details.
struct ReadsFixture {
    explicit ReadsFixture(int count, MediaEndpointKind kind = MediaEndpointKind::filesystem, bool bulk = true)
        : endpoint(std::make_shared<HydrationTestEndpoint>(kind))
    {
        endpoint->readsInBulk = bulk;
        for (int i = 0; i < count; ++i)
            items.push_back(sessionTestItem(QStringLiteral("item%1").arg(i)));
        endpoint->setItems(items);
        session = MediaSession::create(endpoint);
        session->loadCullables();
    }
    std::vector<CullableRef> refs() const
    {
        std::vector<CullableRef> found;
        for (const auto& item : items)
            found.push_back(item.ref);
        return found;
    }

    std::shared_ptr<HydrationTestEndpoint> endpoint;
    std::vector<Cullable> items;
    std::shared_ptr<MediaSession> session;
    MediaSessionBookkeepingAccess access() { return MediaSessionBookkeepingAccess(*session); }
};

TEST(MediaSessionDetailReads, AnEmptyListReadsNothingEvenWhenCancelled)
{
    ReadsFixture f(2);
    SessionLogCapture log;
    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_EQ(f.access().readDetailsInBulk({}, std::nullopt, 4, {}, cancelled.get_token()), DetailBatch{});
    EXPECT_TRUE(f.endpoint->bulkReads().empty());
    EXPECT_TRUE(log.lines().empty());

    EXPECT_THROW(f.access().readDetailsInBulk(f.refs(), std::nullopt, 4, {}, cancelled.get_token()), CancellationError);
    EXPECT_TRUE(f.endpoint->bulkReads().empty());
}

TEST(MediaSessionDetailReads, ItemByItemSortsOutcomesIntoValuesAbsentAndFailures)
{
    ReadsFixture f(4, MediaEndpointKind::camera, false);
    const auto refs = f.refs();
    f.endpoint->setDetails(refs[0], hydrationTestDetails(refs[0], 2));
    f.endpoint->failDetails(refs[2], std::make_exception_ptr(std::runtime_error("bad sector")));
    f.endpoint->failDetails(refs[3], std::make_exception_ptr(MediaEndpointReadError::permissionDenied()));

    const auto batch = f.access().readDetailsInBulk(refs, std::nullopt, 2);

    EXPECT_EQ(batch.valuesByRef().at(refs[0]), hydrationTestDetails(refs[0], 2));
    EXPECT_EQ(batch.absentRefs(), std::unordered_set{refs[1]});
    EXPECT_EQ(batch.failuresByRef(),
              (DetailBatch::FailuresByRef{{refs[2], MediaEndpointReadError::unreadable()},
                                          {refs[3], MediaEndpointReadError::permissionDenied()}}));
    // Reading leaves the session alone.
    EXPECT_FALSE(f.session->cullable(refs[0])->details);
}

TEST(MediaSessionDetailReads, ConcurrencyBoundsTheItemReadsInFlight)
{
    struct Case {
        int concurrency;
        int inFlight;
    };
    for (const Case testCase : {Case{-3, 1}, Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(testCase.concurrency);
        ReadsFixture f(6, MediaEndpointKind::ftp, false);
        f.endpoint->detailGate.close();
        auto read = std::async(std::launch::async, [&] {
            return f.access().readDetailsInBulk(f.refs(), std::nullopt, testCase.concurrency);
        });
        ASSERT_TRUE(f.endpoint->detailGate.awaitWaiting(testCase.inFlight));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(f.endpoint->maxItemReadsInFlight(), testCase.inFlight);
        f.endpoint->detailGate.open();
        EXPECT_EQ(read.get().absentRefs().size(), 6u);
        EXPECT_EQ(f.endpoint->maxItemReadsInFlight(), testCase.inFlight);
    }
}

TEST(MediaSessionDetailReads, ItemByItemProgressComesAboutTwentyTimesAndAlwaysAtTheEnd)
{
    struct Case {
        int total;
        int stride;
    };
    for (const Case testCase : {Case{1, 1}, Case{19, 1}, Case{20, 1}, Case{40, 2}, Case{1999, 99}, Case{2000, 100}}) {
        SCOPED_TRACE(testCase.total);
        ReadsFixture f(0, MediaEndpointKind::camera, false);
        std::vector<CullableRef> refs;
        for (int i = 0; i < testCase.total; ++i)
            refs.push_back(sessionTestItem(QStringLiteral("p%1").arg(i)).ref);
        std::vector<std::int64_t> reported;
        f.access().readDetailsInBulk(refs, std::nullopt, 4, [&](const MediaDetailsHydrationProgress& progress) {
            EXPECT_EQ(progress.total, testCase.total);
            reported.push_back(progress.completed);
        });
        std::vector<std::int64_t> expected;
        for (int completed = 1; completed <= testCase.total; ++completed) {
            if (completed % testCase.stride == 0 || completed == testCase.total)
                expected.push_back(completed);
        }
        EXPECT_EQ(reported, expected);
    }
}

TEST(MediaSessionDetailReads, ItemByItemLogsProgressEveryFiveHundredItemsAndAFinishLine)
{
    ReadsFixture f(0, MediaEndpointKind::camera, false);
    std::vector<CullableRef> refs;
    for (int i = 0; i < 1200; ++i)
        refs.push_back(sessionTestItem(QStringLiteral("p%1").arg(i)).ref);
    f.endpoint->failDetails(refs[7], std::make_exception_ptr(MediaEndpointReadError::notFound()));
    SessionLogCapture log;
    f.access().readDetailsInBulk(refs, QStringLiteral("given-01"), 0);

    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Detail hydration bounded read progress:")),
              (std::vector<QString>{
                  "Detail hydration bounded read progress: endpoint=camera completed=500/1200 returned=0 failures=1 "
                  "concurrency=1",
                  "Detail hydration bounded read progress: endpoint=camera completed=1000/1200 returned=0 failures=1 "
                  "concurrency=1",
                  "Detail hydration bounded read progress: endpoint=camera completed=1200/1200 returned=0 failures=1 "
                  "concurrency=1"}));
    const auto finished = log.linesStartingWith(QStringLiteral("Detail hydration bounded read finished:"));
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(withoutRunAndTime(finished[0]),
              "Detail hydration bounded read finished: run=given-01 reason=test endpoint=camera requested=1200 "
              "returned=0 failures=1 concurrency=1 totalMS=T");
}

TEST(MediaSessionDetailReads, BulkReadsForwardTheEndpointsProgressOrReportOnceAtTheEnd)
{
    for (const bool reportsProgress : {true, false}) {
        SCOPED_TRACE(reportsProgress);
        ReadsFixture f(3);
        const auto refs = f.refs();
        f.endpoint->reportsBulkProgress = reportsProgress;
        f.endpoint->setDetails(refs[1], hydrationTestDetails(refs[1], 1));
        f.endpoint->failDetails(refs[2], std::make_exception_ptr(MediaEndpointReadError::notFound()));
        SessionLogCapture log;
        std::vector<MediaDetailsHydrationProgress> reported;
        const auto batch =
            f.access().readDetailsInBulk(refs, std::nullopt, 4, [&](const MediaDetailsHydrationProgress& progress) {
                reported.push_back(progress);
            });

        EXPECT_EQ(f.endpoint->bulkReads(), std::vector<std::vector<CullableRef>>{refs});
        EXPECT_EQ(batch.valuesByRef().size(), 1u);
        EXPECT_EQ(reported.size(), reportsProgress ? 3u : 1u);
        EXPECT_EQ(reported.back(), (MediaDetailsHydrationProgress{3, 3, 1, 1}));
        const auto lines = log.linesStartingWith(QStringLiteral("Detail hydration bulk read finished:"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(withoutRunAndTime(lines[0]),
                  "Detail hydration bulk read finished: run=RUN reason=test endpoint=filesystem requested=3 "
                  "returned=1 failed=1 totalMS=T");
    }
}

TEST(MediaSessionDetailReads, ABulkErrorEndsTheReadUnlogged)
{
    ReadsFixture f(2);
    f.endpoint->failBulkReads(std::make_exception_ptr(MediaEndpointReadError::permissionDenied()));
    SessionLogCapture log;
    EXPECT_THROW(f.access().readDetailsInBulk(f.refs(), std::nullopt, 4), MediaEndpointReadError);
    EXPECT_TRUE(log.lines().empty());
}

TEST(MediaSessionDetailReads, APhotoLibraryReadsItemByItemAndAppliesEachItemAsItArrives)
{
    ReadsFixture f(3, MediaEndpointKind::applePhotos, true);
    const auto refs = f.refs();
    for (const auto& ref : refs)
        f.endpoint->setDetails(ref, hydrationTestDetails(ref, 3));
    f.endpoint->failDetails(refs[2], std::make_exception_ptr(MediaEndpointReadError::notFound()));
    std::vector<int> completeWhenReported;
    f.access().readDetailsInBulk(refs, std::nullopt, 1, [&](const MediaDetailsHydrationProgress&) {
        int complete = 0;
        for (const auto& item : f.session->cullables())
            complete += item.detailsAreComplete ? 1 : 0;
        completeWhenReported.push_back(complete);
    });
    EXPECT_TRUE(f.endpoint->bulkReads().empty());
    EXPECT_EQ(completeWhenReported, (std::vector{1, 2, 2}));
    EXPECT_EQ(f.access().failures().at(refs[2]), MediaEndpointReadError::notFound());
    EXPECT_EQ(f.session->statistics().fullDetailsLoadedCount, 2);
}

TEST(MediaSessionDetailReads, CancellingAnItemByItemReadLogsTheFinishLineThenThrows)
{
    ReadsFixture f(4, MediaEndpointKind::camera, false);
    f.endpoint->detailGate.close();
    SessionLogCapture log;
    std::stop_source cancel;
    auto read = std::async(std::launch::async, [&] {
        return f.access().readDetailsInBulk(f.refs(), std::nullopt, 2, {}, cancel.get_token());
    });
    ASSERT_TRUE(f.endpoint->detailGate.awaitWaiting(2));
    cancel.request_stop();
    EXPECT_THROW(read.get(), CancellationError);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Detail hydration bounded read finished:")).size(), 1u);
    // No read began after the cancellation.
    EXPECT_EQ(f.endpoint->detailReadCount(), 0);
    f.endpoint->detailGate.open();
}

// --- Refresh after a metadata write ---

// Items a, b and c with complete details rated 1 on the session; the
// endpoint now holds rating 4 for each.
struct RefreshFixture : ReadsFixture {
    RefreshFixture() : ReadsFixture(3)
    {
        a = refs()[0];
        b = refs()[1];
        c = refs()[2];
        DetailBatch::ValuesByRef values;
        for (const auto& ref : refs()) {
            values.emplace(ref, hydrationTestDetails(ref, 1));
            endpoint->setDetails(ref, hydrationTestDetails(ref, 4));
        }
        access().applyReadDetails(DetailBatch::assemble(refs(), values, {}), refs(), true, true);
    }
    std::optional<std::int64_t> loadedRating(const CullableRef& ref)
    {
        for (const auto& item : access().loaded()) {
            if (item.cullable.ref == ref)
                return item.details->metadata->payload.workflow.rating;
        }
        return std::nullopt;
    }
    MediaSessionBookkeepingAccess::Generations rate(const CullableRef& ref, std::int64_t rating)
    {
        XMPPayloadPatch patch;
        patch.workflow.rating = XMPPatchValue<std::int64_t>::set(rating);
        return access().applyOptimisticMetadataUpdates(
            {MetadataUpdate{ref, patch, hydrationTestWritePolicy(), std::nullopt}}, {ref});
    }
    CullableRef a, b, c;
};

TEST(MediaSessionDetailRefresh, ReadsEachLoadedWrittenItemOnceInFirstOccurrenceOrder)
{
    RefreshFixture f;
    const CullableRef unloaded{vantrel::test::testEndpoint, "file:///photos/gone.jpg"};
    SessionLogCapture log;
    f.access().refreshDetailsAfterMetadataWrite({f.c, f.a, f.c, unloaded, f.b}, {f.a, f.c}, std::nullopt, true);
    EXPECT_EQ(f.endpoint->bulkReads(), (std::vector<std::vector<CullableRef>>{{f.c, f.a}}));
    EXPECT_EQ(f.loadedRating(f.a), 4);
    EXPECT_EQ(f.loadedRating(f.c), 4);
    EXPECT_EQ(f.loadedRating(f.b), 1);
    EXPECT_EQ(histogramCount(f.session->statistics().countByRating, 4), 2);
    const auto lines = log.linesStartingWith(QStringLiteral("Detail hydration bulk read finished:"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].contains(
        "reason=refreshDetailsAfterMetadataWrite(for:loadedRefs:assetPreference:matching:updateStatistics:) "));
}

TEST(MediaSessionDetailRefresh, OnlyItemsStillCarryingTheWritesGenerationAreApplied)
{
    RefreshFixture f;
    auto generations = f.rate(f.a, 4);
    generations.merge(f.rate(f.b, 4));
    generations.merge(f.rate(f.c, 4));
    f.rate(f.b, 5);                                               // a newer change is on its way
    f.access().settlePendingMutations({f.c}, generations, false); // already settled

    f.access().refreshDetailsAfterMetadataWrite({f.a, f.b, f.c}, {f.a, f.b, f.c}, generations, false);

    EXPECT_EQ(f.endpoint->bulkReads(), (std::vector<std::vector<CullableRef>>{{f.a, f.b, f.c}}));
    EXPECT_EQ(f.loadedRating(f.a), 4);
    EXPECT_EQ(f.loadedRating(f.b), 1);
    EXPECT_EQ(f.loadedRating(f.c), 1);
}

TEST(MediaSessionDetailRefresh, PerItemFailuresOfTheReadAreRecorded)
{
    RefreshFixture f;
    f.endpoint->failDetails(f.b, std::make_exception_ptr(MediaEndpointReadError::permissionDenied()));
    f.access().refreshDetailsAfterMetadataWrite({f.a, f.b}, {f.a, f.b}, std::nullopt, true);
    EXPECT_EQ(f.loadedRating(f.a), 4);
    EXPECT_EQ(f.loadedRating(f.b), 1);
    EXPECT_EQ(f.access().failures(), (std::unordered_map<CullableRef, MediaEndpointReadError>{
                                         {f.b, MediaEndpointReadError::permissionDenied()}}));
}

TEST(MediaSessionDetailRefresh, AFailedReadIsRecordedForTheAppliedItemsAndNeverThrown)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        MediaEndpointReadError recorded;
    };
    const std::vector<Case> cases{
        {"read error", std::make_exception_ptr(MediaEndpointReadError::permissionDenied()),
         MediaEndpointReadError::permissionDenied()},
        {"foreign error", std::make_exception_ptr(std::runtime_error("lost")), MediaEndpointReadError::unreadable()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RefreshFixture f;
        const auto generations = f.rate(f.a, 4);
        f.endpoint->failBulkReads(testCase.error);
        EXPECT_NO_THROW(f.access().refreshDetailsAfterMetadataWrite({f.a, f.b}, {f.a, f.b}, generations, false));
        // b was read but not applied (no generation): nothing recorded for it.
        EXPECT_EQ(f.access().failures(),
                  (std::unordered_map<CullableRef, MediaEndpointReadError>{{f.a, testCase.recorded}}));
        EXPECT_EQ(f.loadedRating(f.a), 1);
    }
}

TEST(MediaSessionDetailRefresh, AFailedReadRecordsNothingForItemsRemovedMeanwhile)
{
    RefreshFixture f;
    f.endpoint->failBulkReads(std::make_exception_ptr(MediaEndpointReadError::notFound()));
    f.endpoint->bulkGate.close();
    auto refresh = std::async(std::launch::async, [&] {
        f.access().refreshDetailsAfterMetadataWrite({f.a, f.b}, {f.a, f.b}, std::nullopt, true);
    });
    ASSERT_TRUE(f.endpoint->bulkGate.awaitWaiting(1));
    auto remaining = f.access().loaded();
    remaining.erase(remaining.begin() + 1);
    f.access().setLoaded(remaining);
    f.endpoint->bulkGate.open();
    refresh.get();
    EXPECT_EQ(f.access().failures(),
              (std::unordered_map<CullableRef, MediaEndpointReadError>{{f.a, MediaEndpointReadError::notFound()}}));
}

TEST(MediaSessionDetailRefresh, ACancelledReadChangesNothing)
{
    RefreshFixture f;
    f.endpoint->bulkGate.close();
    std::stop_source cancel;
    auto refresh = std::async(std::launch::async, [&] {
        f.access().refreshDetailsAfterMetadataWrite({f.a}, {f.a}, std::nullopt, true, cancel.get_token());
    });
    ASSERT_TRUE(f.endpoint->bulkGate.awaitWaiting(1));
    cancel.request_stop();
    EXPECT_NO_THROW(refresh.get());
    EXPECT_TRUE(f.access().failures().empty());
    EXPECT_EQ(f.loadedRating(f.a), 1);
}

TEST(MediaSessionDetailRefresh, NoLoadedWrittenItemReadsNothing)
{
    RefreshFixture f;
    auto statistics = f.session->statisticsUpdates(false);
    f.access().refreshDetailsAfterMetadataWrite({f.a, f.b}, {}, std::nullopt, true);
    EXPECT_TRUE(f.endpoint->bulkReads().empty());
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));
}

} // namespace
