#include "Kestrum/analysis/ImageAnalysisService.h"
#include "Kestrum/endpoint/BulkDetailsMediaEndpoint.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"
#include "Kestrum/session/MediaSession.h"

#include "tests/Kestrum/session/RecordingAnalysisService.h"
#include "tests/Kestrum/session/SessionTestEndpoint.h"

#include <gtest/gtest.h>

#include <future>

using namespace kestrum;
using namespace kestrum::test;

namespace {

class MediaSessionCreatedItemsTest : public ::testing::Test {
protected:
    std::shared_ptr<SessionTestEndpoint> endpoint = std::make_shared<SessionTestEndpoint>();
    std::shared_ptr<MediaSession> session;
    Cullable a = sessionTestItem("a", 100);
    Cullable b = sessionTestItem("b", 200);
    const ImageAssetPreference preference = ImageAssetPreference::processedThenRaw;

    void SetUp() override
    {
        endpoint->setItems({a, b});
        session = MediaSession::create(endpoint);
        session->loadCullables();
    }
};

TEST_F(MediaSessionCreatedItemsTest, AcceptingInsertsUpdatesAndSkipsWhatItShould)
{
    endpoint->setDetails(a.ref, sessionTestDetails(a.ref, 3));
    session->details(a.ref, preference);
    endpoint->setDetails(b.ref, sessionTestDetails(b.ref, 1));
    session->details(b.ref, preference);
    const auto c = sessionTestItem("c", 300);
    auto bChanged = sessionTestItem("b", 250);
    auto foreign = sessionTestItem("x");
    foreign.ref.endpointID = MediaEndpointID{"other"};

    const auto update = session->acceptCreatedCullables({foreign, c, a, bChanged, c}, std::nullopt, true);

    EXPECT_EQ(update.source, MediaSessionUpdateSource::acceptedCreatedCullables());
    EXPECT_EQ(update.revision, 1u);
    EXPECT_EQ(itemRefs(update.cullables.inserted), std::vector{c.ref});
    EXPECT_EQ(itemRefs(update.cullables.updated), std::vector{b.ref});
    EXPECT_EQ(update.detailsInvalidated, std::vector{b.ref});
    EXPECT_EQ(update.renditionsInvalidated, std::vector{b.ref});
    EXPECT_TRUE(update.containersMayHaveChanged);
    EXPECT_EQ(update.snapshot, session->cullables());
    EXPECT_EQ(itemRefs(update.snapshot), (std::vector{a.ref, b.ref, c.ref}));
    // The unchanged item keeps its details; the changed one loses them.
    EXPECT_TRUE(session->cullable(a.ref)->details);
    EXPECT_FALSE(session->cullable(b.ref)->details);
    EXPECT_EQ(session->statistics().totalItems, 3);
    EXPECT_EQ(session->statistics().totalSizeOnDisk, 650u);
    EXPECT_EQ(session->statistics().countByRating.at(3), 1);
    EXPECT_FALSE(session->statistics().countByRating.contains(1));
}

TEST_F(MediaSessionCreatedItemsTest, AcceptingNothingNewKeepsTheRevision)
{
    auto foreign = sessionTestItem("x");
    foreign.ref.endpointID = MediaEndpointID{"other"};
    for (const auto& given : {std::vector<Cullable>{foreign}, std::vector<Cullable>{a}}) {
        const auto update = session->acceptCreatedCullables(given, std::nullopt, false);
        EXPECT_EQ(update.revision, 0u);
        EXPECT_TRUE(update.cullables.isEmpty());
        EXPECT_TRUE(update.detailsInvalidated.empty());
        EXPECT_EQ(update.snapshot.size(), 2u);
    }
}

TEST_F(MediaSessionCreatedItemsTest, AcceptingWithHydrationReadsEveryAcceptedItem)
{
    const auto c = sessionTestItem("c");
    const auto d = sessionTestItem("d");
    endpoint->setDetails(a.ref, sessionTestDetails(a.ref, 5));
    endpoint->setDetails(c.ref, sessionTestDetails(c.ref, 2));
    endpoint->failDetails(d.ref, std::make_exception_ptr(MediaEndpointReadError::permissionDenied()));

    const auto update = session->acceptCreatedCullables({a, c, d}, preference, false);

    EXPECT_EQ(update.revision, 1u);
    EXPECT_EQ(itemRefs(update.cullables.inserted), (std::vector{c.ref, d.ref}));
    // a is absent (no details known), d failed.
    EXPECT_EQ(update.detailsInvalidated, (std::vector{d.ref}));
    EXPECT_TRUE(update.cullables.inserted[0].detailsAreComplete);
    EXPECT_EQ(update.cullables.inserted[0].details->metadata->payload.workflow.rating, 2);
    EXPECT_FALSE(update.cullables.inserted[1].detailsAreComplete);
    EXPECT_TRUE(session->cullable(a.ref)->detailsAreComplete);
    EXPECT_EQ(session->detailsHydrationState().failuresByRef().at(d.ref), MediaEndpointReadError::permissionDenied());
    EXPECT_EQ(session->statistics().fullDetailsLoadedCount, 2);
}

TEST_F(MediaSessionCreatedItemsTest, AcceptingWithAFailedDetailReadStillTellsOfTheItems)
{
    const auto c = sessionTestItem("c", 300);
    endpoint->setDetails(c.ref, sessionTestDetails(c.ref, 2));
    auto statistics = session->statisticsUpdates(false);
    // The bulk read fails as a whole: the per-item reads are held, then the
    // call is cancelled.
    endpoint->detailGate.close();
    std::stop_source stop;
    auto accepted = std::async(
        std::launch::async, [&] { return session->acceptCreatedCullables({c}, preference, false, stop.get_token()); });
    ASSERT_TRUE(endpoint->detailGate.awaitWaiting(1));
    stop.request_stop();
    EXPECT_THROW(accepted.get(), CancellationError);
    endpoint->detailGate.open();

    // Inserted without details; statistics and revision tell of it.
    EXPECT_EQ(session->currentRevision(), 1u);
    ASSERT_TRUE(session->cullable(c.ref));
    EXPECT_FALSE(session->cullable(c.ref)->detailsAreComplete);
    const auto published = nextWithin(statistics);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->totalItems, 3);
    EXPECT_EQ(published->totalSizeOnDisk, 600u);
}

// Reads details in bulk, and every bulk read fails as a whole.
class FailingBulkEndpoint : public SessionTestEndpoint, public BulkDetailsMediaEndpoint {
public:
    using BulkDetailsMediaEndpoint::loadDetails;
    using SessionTestEndpoint::loadDetails;
    MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>&, ImageAssetPreference,
                                                        std::stop_token) override
    {
        throw MediaEndpointReadError::unreadable();
    }
    bool answersInterfaceQuery(const MediaEndpointInterfaceQuery& query) const override
    {
        return query.is<BulkDetailsMediaEndpoint>() || SessionTestEndpoint::answersInterfaceQuery(query);
    }
};

TEST(MediaSessionCreatedItemsBulkTest, AcceptingWithAFailedBulkReadReturnsTheUpdate)
{
    auto endpoint = std::make_shared<FailingBulkEndpoint>();
    endpoint->setItems({sessionTestItem("a", 100)});
    auto session = MediaSession::create(endpoint);
    session->loadCullables();
    auto statistics = session->statisticsUpdates(false);
    const auto c = sessionTestItem("c", 300);

    const auto update = session->acceptCreatedCullables({c}, ImageAssetPreference::processedThenRaw, false);

    EXPECT_EQ(update.revision, 1u);
    ASSERT_EQ(update.cullables.inserted.size(), 1u);
    EXPECT_EQ(update.cullables.inserted[0].cullable, c);
    EXPECT_FALSE(update.cullables.inserted[0].detailsAreComplete);
    EXPECT_EQ(update.snapshot.size(), 2u);
    const auto published = nextWithin(statistics);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->totalItems, 2);
    EXPECT_EQ(session->detailsHydrationState().failuresByRef().at(c.ref), MediaEndpointReadError::unreadable());
}

TEST_F(MediaSessionCreatedItemsTest, SingleItemDetailReads)
{
    // Not loaded: nothing, and the endpoint is not asked.
    EXPECT_FALSE(session->details(CullableRef{vantrel::test::testEndpoint, "nothing"}, preference));
    EXPECT_EQ(endpoint->detailReadCount(), 0);

    // No details: complete without them.
    const auto none = session->details(a.ref, preference);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->details);
    EXPECT_TRUE(none->detailsAreComplete);

    // A foreign error is recorded and passed on as unreadable.
    endpoint->failDetails(b.ref, std::make_exception_ptr(std::runtime_error("disk on fire")));
    try {
        session->details(b.ref, preference);
        FAIL() << "no error";
    } catch (const MediaEndpointReadError& error) {
        EXPECT_EQ(error, MediaEndpointReadError::unreadable());
    }
    EXPECT_EQ(session->detailsHydrationState().failuresByRef().at(b.ref), MediaEndpointReadError::unreadable());

    // Details read: applied, failure cleared, revision untouched.
    endpoint->setDetails(b.ref, sessionTestDetails(b.ref, 4));
    const auto read = session->details(b.ref, preference);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->details->metadata->payload.workflow.rating, 4);
    EXPECT_TRUE(session->detailsHydrationState().failuresByRef().empty());
    EXPECT_TRUE(session->detailsHydrationState().isComplete());
    EXPECT_EQ(session->currentRevision(), 0u);
}

TEST_F(MediaSessionCreatedItemsTest, LocallyAvailableDetails)
{
    // Nothing at hand: nothing changes.
    EXPECT_FALSE(session->locallyAvailableDetails(a.ref, preference));
    EXPECT_FALSE(session->cullable(a.ref)->detailsAreComplete);

    endpoint->localDetails[a.ref] = sessionTestDetails(a.ref, 1);
    const auto local = session->locallyAvailableDetails(a.ref, preference);
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->detailsAreComplete);
    EXPECT_EQ(session->statistics().countByRating.at(1), 1);

    endpoint->hasLocalDetails = false;
    endpoint->localDetails[b.ref] = sessionTestDetails(b.ref, 1);
    EXPECT_FALSE(MediaSession::create(endpoint)->locallyAvailableDetails(b.ref, preference));
}

TEST_F(MediaSessionCreatedItemsTest, CachedDetailsFillIncompleteItemsOrNone)
{
    endpoint->setDetails(a.ref, sessionTestDetails(a.ref, 2));
    EXPECT_EQ(session->hydrateCachedDetails(std::nullopt, preference), 1);
    EXPECT_TRUE(session->cullable(a.ref)->detailsAreComplete);
    EXPECT_FALSE(session->cullable(b.ref)->detailsAreComplete);
    EXPECT_EQ(session->statistics().countByRating.at(2), 1);

    // One failed candidate fails the call; nothing is applied.
    endpoint->setDetails(b.ref, sessionTestDetails(b.ref, 5));
    endpoint->cachedFailures.insert_or_assign(b.ref, MediaEndpointReadError::notFound());
    EXPECT_THROW(session->hydrateCachedDetails(std::vector{b.ref}, preference), MediaEndpointReadError);
    EXPECT_FALSE(session->cullable(b.ref)->detailsAreComplete);

    // No candidates, or no cache: no read.
    const int reads = endpoint->cachedReadCount();
    EXPECT_EQ(session->hydrateCachedDetails(std::vector{a.ref}, preference), 0);
    EXPECT_EQ(endpoint->cachedReadCount(), reads);
    endpoint->cachesDetails = false;
    EXPECT_EQ(MediaSession::create(endpoint)->hydrateCachedDetails(std::nullopt, preference), 0);
}

TEST_F(MediaSessionCreatedItemsTest, DetailsReadWhileTheListChangesAreNotWrittenToAnotherItem)
{
    // a's read is held; meanwhile a reload drops a, so b sits at a's index.
    endpoint->setDetails(a.ref, sessionTestDetails(a.ref, 5));
    endpoint->detailGate.close();
    auto read = std::async(std::launch::async, [&] { return session->details(a.ref, preference); });
    ASSERT_TRUE(endpoint->detailGate.awaitWaiting(1));
    endpoint->setItems({b});
    session->loadCullables();
    endpoint->detailGate.open();

    EXPECT_FALSE(read.get());
    ASSERT_EQ(session->cullables().size(), 1u);
    EXPECT_FALSE(session->cullables()[0].details);
    EXPECT_EQ(session->statistics().detailsLoadedCount, 0);
}

TEST_F(MediaSessionCreatedItemsTest, ItemsChangedDuringTheirDetailReadAreFoundAgainAndCountedOnce)
{
    // Enough items that the statistics follow the accepted ones item by item.
    std::vector<Cullable> listed{a, b};
    for (int i = 0; i < 8; ++i)
        listed.push_back(sessionTestItem(QStringLiteral("more%1").arg(i)));
    endpoint->setItems(listed);
    session->loadCullables();
    endpoint->setDetails(b.ref, sessionTestDetails(b.ref, 3));
    session->details(b.ref, preference);

    // A new c and a changed b are accepted; while their details are read a
    // reload drops c, lists b as before and puts a last.
    const auto c = sessionTestItem("c");
    endpoint->setDetails(c.ref, sessionTestDetails(c.ref, 5));
    endpoint->setDetails(b.ref, sessionTestDetails(b.ref, 1));
    endpoint->detailGate.close();
    auto accepted = std::async(std::launch::async, [&] {
        return session->acceptCreatedCullables({c, sessionTestItem("b", 77)}, preference, false);
    });
    ASSERT_TRUE(endpoint->detailGate.awaitWaiting(2));
    listed.erase(listed.begin());
    listed.push_back(a);
    endpoint->setItems(listed);
    session->loadCullables();
    endpoint->detailGate.open();

    const auto update = accepted.get();
    EXPECT_TRUE(update.cullables.inserted.empty());
    EXPECT_EQ(update.snapshot.size(), 10u);
    EXPECT_EQ(update.snapshot.front().cullable.ref, b.ref);
    EXPECT_EQ(update.snapshot.back().cullable.ref, a.ref);
    EXPECT_FALSE(session->cullable(c.ref));
    EXPECT_EQ(session->cullable(b.ref)->details->metadata->payload.workflow.rating, 1);
    EXPECT_FALSE(session->cullable(a.ref)->details);
    EXPECT_EQ(session->statistics(), MediaStatistics::compute(session->cullables()));
}

TEST_F(MediaSessionCreatedItemsTest, QueriesAnswerOnlyLoadedItemsOncePerRef)
{
    const CullableRef unknown{vantrel::test::testEndpoint, "unknown"};
    EXPECT_EQ(itemRefs(session->cullables({b.ref, unknown, a.ref, b.ref})), (std::vector{b.ref, a.ref}));
    EXPECT_EQ(session->statistics({a.ref, a.ref}).totalItems, 1);
    EXPECT_TRUE(session->containerMemberships({unknown}).empty());

    CullableQuery query;
    query.narrowingRefs = std::unordered_set<CullableRef>{};
    EXPECT_TRUE(session->project(query).items.empty());
    query.narrowingRefs = std::unordered_set{b.ref};
    EXPECT_EQ(itemRefs(session->project(query).items), std::vector{b.ref});
}

TEST_F(MediaSessionCreatedItemsTest, ProjectionSeesStaleItemsAsIncompleteAndHandsThemBackAsTheyAre)
{
    endpoint->setDetails(a.ref, sessionTestDetails(a.ref, 3));
    session->details(a.ref, preference);
    auto events = session->updates(MediaSessionWatchOptions(std::chrono::milliseconds(1), false));
    ASSERT_TRUE(eventually([&] { return !endpoint->signalStreamsEnded(); }));
    endpoint->sendSignal(MediaEndpointChangeSignal::loadedCullableMetadataMayHaveChanged({a.ref}));
    ASSERT_TRUE(nextWithin(events));

    CullableQuery query;
    query.sort.key = SortKey::captureDate;
    const auto projection = session->project(query);
    ASSERT_EQ(projection.items.size(), 2u);
    EXPECT_TRUE(projection.missingDetailsForAccurateEvaluation.contains(a.ref));
    const auto& item = projection.items[0].cullable.ref == a.ref ? projection.items[0] : projection.items[1];
    EXPECT_TRUE(item.detailsAreComplete);
}

TEST(MediaSessionImageCachesTest, ChangedItemsLoseTheirCachedImagesAndAnalyses)
{
    auto endpoint = std::make_shared<SessionTestEndpoint>();
    const auto a = sessionTestItem("a");
    const auto b = sessionTestItem("b");
    endpoint->setItems({a, b});
    auto images = std::make_shared<ImageRenditionService>();
    auto analyses = std::make_shared<RecordingAnalysisService>();
    auto session = MediaSession::create(endpoint, {}, std::nullopt, {}, images, analyses);
    session->loadCullables();
    const auto request = [](const CullableRef& ref) {
        return ImageReadRequest{ref, ImageRenditionTarget::thumbnail(256),
                                ImageRenditionPreferences{ImageAssetPreference::rawThenProcessed,
                                                          RawDecodingPreference::embeddedPreview(),
                                                          EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                                          ProcessedImageDecodingPreference::fullImage, true}};
    };
    for (const auto& ref : {a.ref, b.ref})
        ASSERT_TRUE(images->image(request(ref), endpoint, ImageRenditionRequestPriority::interactive));

    // b changed; a is accepted unchanged; c is new.
    session->acceptCreatedCullables({a, sessionTestItem("b", 5), sessionTestItem("c")}, std::nullopt, false);

    EXPECT_TRUE(images->cachedImage(request(a.ref)));
    EXPECT_FALSE(images->cachedImage(request(b.ref)));
    ASSERT_EQ(analyses->calls().size(), 1u);
    EXPECT_EQ(analyses->calls()[0], std::vector{b.ref});

    // A refresh that drops a: a's images go too.
    endpoint->setItems({sessionTestItem("b", 5), sessionTestItem("c")});
    session->refreshCullables();
    EXPECT_FALSE(images->cachedImage(request(a.ref)));
    EXPECT_EQ(analyses->calls().back(), std::vector{a.ref});
}

} // namespace
