#include "Kestrum/session/MediaSession.h"

#include "tests/Kestrum/session/SessionTestEndpoint.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

class MediaSessionCoreTest : public ::testing::Test {
protected:
    std::shared_ptr<SessionTestEndpoint> endpoint = std::make_shared<SessionTestEndpoint>();
    std::shared_ptr<MediaSession> session;

    void SetUp() override { session = MediaSession::create(endpoint); }
};

TEST_F(MediaSessionCoreTest, ConstructionReadsTheEndpointOnceAndStartsNothing)
{
    EXPECT_EQ(session->endpointID(), vantrel::test::testEndpoint);
    EXPECT_EQ(session->endpointKind(), MediaEndpointKind::filesystem);
    EXPECT_TRUE(session->supportsChangeSignals());
    EXPECT_FALSE(session->endpointIsNetworkBacked());
    EXPECT_EQ(endpoint->listingCount(), 0);
    EXPECT_EQ(session->currentRevision(), 0u);
    EXPECT_EQ(session->statistics(), MediaStatistics());

    endpoint->watchable = false;
    EXPECT_FALSE(MediaSession::create(endpoint)->supportsChangeSignals());
}

TEST_F(MediaSessionCoreTest, LoadKeepsTheEndpointOrderAndRepeatsWithoutChangingTheRevision)
{
    const auto a = sessionTestItem("a", 100);
    const auto b = sessionTestItem("b", 200);
    auto aChanged = sessionTestItem("a", 999);
    endpoint->setItems({a, b, aChanged});
    auto statistics = session->statisticsUpdates(false);

    const auto loaded = session->loadCullables();

    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(itemRefs(loaded), (std::vector{a.ref, b.ref, a.ref}));
    for (const auto& item : loaded) {
        EXPECT_FALSE(item.details);
        EXPECT_FALSE(item.detailsAreComplete);
    }
    EXPECT_EQ(session->cullables(), loaded);
    // Lookups by ref find the first of a repeated ref.
    EXPECT_EQ(session->cullable(a.ref)->cullable, a);
    EXPECT_EQ(session->currentRevision(), 0u);
    const auto published = nextWithin(statistics);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->totalItems, 3);
    EXPECT_EQ(published->totalSizeOnDisk, 1299u);
    EXPECT_EQ(session->statistics(), *published);
}

TEST_F(MediaSessionCoreTest, EmptyEndpointPublishesNoStatisticsThatEqualTheCurrentOnes)
{
    auto statistics = session->statisticsUpdates(false);
    EXPECT_TRUE(session->loadCullables().empty());
    EXPECT_TRUE(session->cullables().empty());
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(50)));
}

TEST_F(MediaSessionCoreTest, FailedLoadKeepsThePreviousState)
{
    endpoint->setItems({sessionTestItem("a"), sessionTestItem("b")});
    session->loadCullables();
    const auto before = session->cullables();
    const auto statistics = session->statistics();

    endpoint->failNextListing(std::make_exception_ptr(MediaEndpointReadError::permissionDenied()));
    EXPECT_THROW(session->loadCullables(), MediaEndpointReadError);

    EXPECT_EQ(session->cullables(), before);
    EXPECT_EQ(session->statistics(), statistics);
}

TEST_F(MediaSessionCoreTest, EveryRefreshAdvancesTheRevisionAndReportsWhatChanged)
{
    const auto a = sessionTestItem("a");
    const auto b = sessionTestItem("b");
    const auto c = sessionTestItem("c");
    endpoint->setItems({a, b});
    session->loadCullables();
    session->details(a.ref, ImageAssetPreference::processedThenRaw);
    ASSERT_TRUE(endpoint->detailReadCount() == 1);

    // Nothing changed: an empty update, the revision still advanced.
    const auto unchanged = session->refreshCullables();
    EXPECT_TRUE(unchanged.cullables.isEmpty());
    EXPECT_EQ(unchanged.revision, 1u);
    EXPECT_EQ(session->currentRevision(), 1u);
    EXPECT_EQ(unchanged.source, MediaSessionUpdateSource::manualRefresh());
    EXPECT_TRUE(unchanged.detailsInvalidated.empty());

    // b changed, c is new, a stays with its details.
    endpoint->setItems({a, sessionTestItem("b", 5), c});
    const auto changed = session->refreshCullables();
    EXPECT_EQ(changed.revision, 2u);
    EXPECT_EQ(session->currentRevision(), 2u);
    ASSERT_EQ(changed.cullables.inserted.size(), 1u);
    EXPECT_EQ(changed.cullables.inserted[0].cullable.ref, c.ref);
    ASSERT_EQ(changed.cullables.updated.size(), 1u);
    EXPECT_EQ(changed.cullables.updated[0].cullable.ref, b.ref);
    EXPECT_FALSE(changed.cullables.orderChanged);
    EXPECT_EQ(changed.detailsInvalidated, std::vector{b.ref});
    EXPECT_EQ(changed.renditionsInvalidated, std::vector{b.ref});
    EXPECT_EQ(changed.snapshot, session->cullables());
    EXPECT_TRUE(session->cullable(a.ref)->detailsAreComplete);

    // a removed, the others swapped.
    endpoint->setItems({c, sessionTestItem("b", 5)});
    const auto removed = session->refreshCullables();
    EXPECT_EQ(removed.revision, 3u);
    EXPECT_EQ(removed.cullables.removed, std::vector{a.ref});
    EXPECT_TRUE(removed.cullables.orderChanged);
    EXPECT_EQ(removed.detailsInvalidated, std::vector{a.ref});
}

TEST_F(MediaSessionCoreTest, ConnectionStateIsAskedAndStored)
{
    EXPECT_EQ(session->connectionState(), MediaEndpointConnectionState::connected());
    endpoint->setConnection(
        MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::serverUnavailable()));
    EXPECT_EQ(session->connectionState(),
              MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::serverUnavailable()));
    EXPECT_EQ(session->currentRevision(), 0u);

    endpoint->reportsConnection = false;
    EXPECT_EQ(MediaSession::create(endpoint)->connectionState(), MediaEndpointConnectionState::connected());
}

TEST_F(MediaSessionCoreTest, ConnectionUpdatesPublishRealChangesAndRefreshOnReturn)
{
    endpoint->setItems({sessionTestItem("a")});
    session->loadCullables();
    auto updates = session->connectionUpdates();
    const auto offline =
        MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::networkUnavailable());

    endpoint->setConnection(offline);
    const auto first = nextWithin(updates);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (MediaSessionConnectionUpdate{session->endpointID(), 1, MediaEndpointConnectionState::connected(),
                                                    offline}));

    // A repeat publishes nothing; the return refreshes first.
    endpoint->setConnection(offline);
    endpoint->setItems({sessionTestItem("a"), sessionTestItem("b")});
    const int listingsBefore = endpoint->listingCount();
    endpoint->setConnection(MediaEndpointConnectionState::connected());
    const auto back = nextWithin(updates);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->previousState, offline);
    EXPECT_EQ(back->state, MediaEndpointConnectionState::connected());
    EXPECT_EQ(back->revision, 2u);
    EXPECT_EQ(endpoint->listingCount(), listingsBefore + 1);
    EXPECT_EQ(session->cullables().size(), 2u);
    // The refresh's own change counted after the connection's.
    EXPECT_EQ(session->currentRevision(), 3u);

    endpoint->finishConnectionChanges();
    EXPECT_FALSE(nextWithin(updates));
}

TEST_F(MediaSessionCoreTest, ConnectionUpdatesEndAtOnceWithoutConnectionReports)
{
    endpoint->reportsConnection = false;
    auto updates = MediaSession::create(endpoint)->connectionUpdates();
    EXPECT_FALSE(nextWithin(updates, std::chrono::milliseconds(500)));
}

TEST_F(MediaSessionCoreTest, SessionGoingAwayStopsItsWatchers)
{
    auto events = session->updates(MediaSessionWatchOptions(std::chrono::milliseconds(10), false));
    auto connection = session->connectionUpdates();
    auto statistics = session->statisticsUpdates(true);
    ASSERT_TRUE(nextWithin(statistics));
    session.reset();
    EXPECT_FALSE(nextWithin(events));
    EXPECT_FALSE(nextWithin(connection));
    EXPECT_FALSE(nextWithin(statistics));
    EXPECT_TRUE(eventually([&] { return endpoint->signalStreamsEnded(); }));
}

} // namespace
