#include "Kestrum/session/MediaSession.h"

#include "tests/Kestrum/session/SessionTestEndpoint.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;
using namespace std::chrono_literals;

namespace {

class MediaSessionWatcherTest : public ::testing::Test {
protected:
    std::shared_ptr<SessionTestEndpoint> endpoint = std::make_shared<SessionTestEndpoint>();
    std::shared_ptr<MediaSession> session;
    Cullable a = sessionTestItem("a");
    Cullable b = sessionTestItem("b");

    void SetUp() override
    {
        endpoint->setItems({a, b});
        session = MediaSession::create(endpoint);
        session->loadCullables();
    }

    static std::vector<MediaEndpointChangeSignal> listingSignals(int count)
    {
        std::vector<MediaEndpointChangeSignal> signalList;
        for (int i = 0; i < count; ++i)
            signalList.push_back(MediaEndpointChangeSignal::cullableRefsMayHaveChanged(
                {CullableRef{vantrel::test::testEndpoint, QString::number(i)}}));
        return signalList;
    }
};

TEST_F(MediaSessionWatcherTest, SignalsWithinTheDebounceAreReconciledOnceInArrivalOrder)
{
    auto events = session->updates(MediaSessionWatchOptions(350ms, false));
    ASSERT_TRUE(eventually([&] { return !endpoint->signalStreamsEnded(); }));
    const int listingsBefore = endpoint->listingCount();
    endpoint->setItems({a, b, sessionTestItem("c")});
    const auto sent = listingSignals(5);
    for (const auto& signal : sent)
        endpoint->sendSignal(signal);

    const auto event = nextWithin(events);
    ASSERT_TRUE(event);
    ASSERT_TRUE(event->update());
    EXPECT_EQ(event->update()->source, MediaSessionUpdateSource::endpointSignals(sent));
    EXPECT_EQ(event->update()->cullables.inserted.size(), 1u);
    EXPECT_EQ(event->update()->revision, 1u);
    EXPECT_EQ(endpoint->listingCount(), listingsBefore + 1);
    EXPECT_FALSE(nextWithin(events, 500ms));
    EXPECT_EQ(endpoint->listingCount(), listingsBefore + 1);
}

TEST_F(MediaSessionWatcherTest, PendingSignalsAreReconciledBeforeTheStreamEnds)
{
    auto events = session->updates(MediaSessionWatchOptions(100ms, false));
    ASSERT_TRUE(eventually([&] { return !endpoint->signalStreamsEnded(); }));
    endpoint->setItems({a});
    endpoint->sendSignal(MediaEndpointChangeSignal::cullablesMayHaveChanged());
    endpoint->sendSignal(MediaEndpointChangeSignal::containersMayHaveChanged());
    endpoint->finishSignals();

    const auto event = nextWithin(events);
    ASSERT_TRUE(event && event->update());
    EXPECT_EQ(event->update()->cullables.removed, std::vector{b.ref});
    EXPECT_TRUE(event->update()->containersMayHaveChanged);
    EXPECT_FALSE(nextWithin(events));
}

TEST_F(MediaSessionWatcherTest, MetadataSignalsMarkDetailsStaleWithoutRelisting)
{
    auto events = session->updates(MediaSessionWatchOptions(10ms, false));
    ASSERT_TRUE(eventually([&] { return !endpoint->signalStreamsEnded(); }));
    const int listingsBefore = endpoint->listingCount();
    endpoint->sendSignal(MediaEndpointChangeSignal::loadedCullableMetadataMayHaveChanged(
        {a.ref, CullableRef{vantrel::test::testEndpoint, "unknown"}}));

    const auto event = nextWithin(events);
    ASSERT_TRUE(event && event->update());
    EXPECT_EQ(event->update()->detailsInvalidated, std::vector{a.ref});
    EXPECT_TRUE(event->update()->cullables.isEmpty());
    EXPECT_EQ(endpoint->listingCount(), listingsBefore);
    EXPECT_EQ(session->detailsHydrationState().pendingRefs(), (std::unordered_set{a.ref, b.ref}));

    // A signal about nothing loaded yields no update at all.
    endpoint->sendSignal(MediaEndpointChangeSignal::loadedCullableMetadataMayHaveChanged(
        {CullableRef{vantrel::test::testEndpoint, "unknown"}}));
    EXPECT_FALSE(nextWithin(events, 200ms));
}

TEST_F(MediaSessionWatcherTest, InitialRefreshAndFailuresArriveAsEventsAndWatchingGoesOn)
{
    endpoint->failNextListing(std::make_exception_ptr(
        MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::networkUnavailable())));
    auto events = session->updates(MediaSessionWatchOptions(10ms, true));

    const auto failed = nextWithin(events);
    ASSERT_TRUE(failed && failed->readFailure());
    EXPECT_EQ(*failed->readFailure(),
              (MediaSessionReadFailure{
                  MediaSessionReadContext::refresh,
                  MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::networkUnavailable()),
                  {}}));
    // The failure's disconnection is stored without an update or a revision.
    EXPECT_EQ(session->currentRevision(), 0u);

    endpoint->failNextListing(std::make_exception_ptr(std::runtime_error("not an endpoint error")));
    ASSERT_TRUE(eventually([&] { return !endpoint->signalStreamsEnded(); }));
    endpoint->sendSignal(MediaEndpointChangeSignal::reset());
    const auto reconciliation = nextWithin(events);
    ASSERT_TRUE(reconciliation && reconciliation->readFailure());
    EXPECT_EQ(reconciliation->readFailure()->context, MediaSessionReadContext::changeReconciliation);
    EXPECT_EQ(reconciliation->readFailure()->error, MediaEndpointReadError::unreadable());

    endpoint->setItems({a});
    endpoint->sendSignal(MediaEndpointChangeSignal::reset());
    const auto recovered = nextWithin(events);
    ASSERT_TRUE(recovered && recovered->update());
    EXPECT_EQ(recovered->update()->cullables.removed, std::vector{b.ref});
}

TEST_F(MediaSessionWatcherTest, WatchersEndWhenTheSubscriberDropsTheStream)
{
    {
        auto events = session->updates(MediaSessionWatchOptions(10ms, false));
        ASSERT_TRUE(eventually([&] { return !endpoint->signalStreamsEnded(); }));
    }
    EXPECT_TRUE(eventually([&] { return endpoint->signalStreamsEnded(); }));

    // A dropped subscriber with a batch in flight: nothing is delivered, the
    // pump stops reading.
    auto events = session->updates(MediaSessionWatchOptions(200ms, false));
    ASSERT_TRUE(eventually([&] { return !endpoint->signalStreamsEnded(); }));
    endpoint->sendSignal(MediaEndpointChangeSignal::cullablesMayHaveChanged());
    events.cancel();
    EXPECT_TRUE(eventually([&] { return endpoint->signalStreamsEnded(); }));
}

TEST_F(MediaSessionWatcherTest, EndpointsWithoutChangeSignalsGiveAFinishedStream)
{
    endpoint->watchable = false;
    auto watchless = MediaSession::create(endpoint);
    auto events = watchless->updates(MediaSessionWatchOptions(10ms, true));
    const int listingsBefore = endpoint->listingCount();
    EXPECT_FALSE(nextWithin(events, 500ms));
    EXPECT_EQ(endpoint->listingCount(), listingsBefore);
}

TEST_F(MediaSessionWatcherTest, TwoSubscribersEachReceiveEverySignal)
{
    auto first = session->updates(MediaSessionWatchOptions(10ms, false));
    auto second = session->updates(MediaSessionWatchOptions(10ms, false));
    ASSERT_TRUE(eventually([&] { return !endpoint->signalStreamsEnded(); }));
    endpoint->sendSignal(MediaEndpointChangeSignal::containersMayHaveChanged());
    for (auto* events : {&first, &second}) {
        const auto event = nextWithin(*events);
        ASSERT_TRUE(event && event->update());
        EXPECT_TRUE(event->update()->containersMayHaveChanged);
    }
}

TEST_F(MediaSessionWatcherTest, StatisticsStreamYieldsTheCurrentValueThenChanges)
{
    auto withCurrent = session->statisticsUpdates(true);
    auto withoutCurrent = session->statisticsUpdates(false);
    const auto current = nextWithin(withCurrent);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->totalItems, 2);
    EXPECT_FALSE(nextWithin(withoutCurrent, 50ms));

    // Details read: a changed value to both; the same value again: nothing.
    endpoint->setDetails(a.ref, sessionTestDetails(a.ref, 4));
    session->details(a.ref, ImageAssetPreference::processedThenRaw);
    for (auto* stream : {&withCurrent, &withoutCurrent}) {
        const auto changed = nextWithin(*stream);
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->countByRating.at(4), 1);
        EXPECT_EQ(changed->fullDetailsLoadedCount, 1);
    }
    session->details(a.ref, ImageAssetPreference::processedThenRaw);
    EXPECT_FALSE(nextWithin(withCurrent, 50ms));

    // A dropped stream's entry goes; the others keep receiving.
    withoutCurrent.cancel();
    endpoint->setDetails(b.ref, sessionTestDetails(b.ref, 2));
    session->details(b.ref, ImageAssetPreference::processedThenRaw);
    EXPECT_TRUE(nextWithin(withCurrent));
}

} // namespace
