#include "tests/Kestrum/session/MediaSessionHydrationTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using DetailBatch = MediaEndpointReadBatch<CullableDetails>;

// Items a, b, c and d, loaded without details.
class MediaSessionDetailStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        endpoint->setItems({a, b, c, d});
        session->loadCullables();
    }

    void read(const std::vector<CullableRef>& refs, std::int64_t rating = 1) { applyTestDetails(access, refs, rating); }

    Cullable a = sessionTestItem("a");
    Cullable b = sessionTestItem("b");
    Cullable c = sessionTestItem("c");
    Cullable d = sessionTestItem("d");
    CullableRef unloaded{vantrel::test::testEndpoint, "file:///photos/gone.jpg"};
    std::shared_ptr<SessionTestEndpoint> endpoint = std::make_shared<SessionTestEndpoint>();
    std::shared_ptr<MediaSession> session = MediaSession::create(endpoint);
    MediaSessionBookkeepingAccess access{*session};
};

TEST_F(MediaSessionDetailStateTest, ForgettingDetailsClearsStalenessAndFailuresAndLowersTheCount)
{
    read({a.ref, b.ref});
    session->markDetailsStale({a.ref}, {});
    access.recordDetailReadFailure(a.ref, MediaEndpointReadError::permissionDenied());
    auto statistics = session->statisticsUpdates(false);

    session->invalidateDetails({a.ref, unloaded});

    const auto item = session->cullable(a.ref);
    EXPECT_FALSE(item->details);
    EXPECT_FALSE(item->detailsAreComplete);
    EXPECT_TRUE(access.staleRefs().empty());
    EXPECT_TRUE(access.failures().empty());
    const auto published = nextWithin(statistics);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->detailsLoadedCount, 1);
    EXPECT_EQ(published->detailsPendingCount, 3);
    EXPECT_TRUE(session->cullable(b.ref)->details);

    // An empty list changes and publishes nothing.
    session->invalidateDetails({});
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));
}

TEST_F(MediaSessionDetailStateTest, MarkingStaleKeepsTheMetadataOnlySetASubsetThatFullStalenessWins)
{
    struct Step {
        const char* name;
        std::vector<CullableRef> refs;
        std::unordered_set<CullableRef> metadataOnly;
        std::unordered_set<CullableRef> stale;
        std::unordered_set<CullableRef> metadataOnlyStale;
    };
    const std::vector<Step> steps{
        {"a for metadata only", {a.ref}, {a.ref}, {a.ref}, {a.ref}},
        {"a again in full", {a.ref}, {}, {a.ref}, {}},
        {"a, fully stale, for metadata only", {a.ref}, {a.ref}, {a.ref}, {}},
        {"b for metadata only, unloaded ignored", {b.ref, unloaded}, {b.ref, unloaded}, {a.ref, b.ref}, {b.ref}},
        {"metadata-only refs outside the list", {c.ref}, {d.ref}, {a.ref, b.ref, c.ref}, {b.ref}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        session->markDetailsStale(step.refs, step.metadataOnly);
        EXPECT_EQ(access.staleRefs(), step.stale);
        EXPECT_EQ(access.metadataOnlyStaleRefs(), step.metadataOnlyStale);
    }
}

TEST_F(MediaSessionDetailStateTest, MarkingStaleForgetsReadFailuresAndLeavesRevisionAndStatistics)
{
    access.recordDetailReadFailure(a.ref, MediaEndpointReadError::unreadable());
    auto statistics = session->statisticsUpdates(false);
    const auto revision = session->currentRevision();
    session->markDetailsStale({a.ref}, {});
    EXPECT_TRUE(access.failures().empty());
    EXPECT_EQ(session->currentRevision(), revision);
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));
}

TEST_F(MediaSessionDetailStateTest, FailuresAreRecordedForLoadedItemsOnly)
{
    access.recordDetailReadFailure(unloaded, MediaEndpointReadError::notFound());
    access.recordDetailReadFailure(a.ref, MediaEndpointReadError::notFound());
    access.recordDetailReadFailure(a.ref, MediaEndpointReadError::permissionDenied());
    EXPECT_EQ(access.failures(), (std::unordered_map<CullableRef, MediaEndpointReadError>{
                                     {a.ref, MediaEndpointReadError::permissionDenied()}}));
}

TEST_F(MediaSessionDetailStateTest, HydrationStateCountsStaleItemsAsNotHydrated)
{
    read({a.ref, b.ref});
    session->markDetailsStale({a.ref}, {a.ref});
    access.recordDetailReadFailure(a.ref, MediaEndpointReadError::unreadable());
    access.recordDetailReadFailure(c.ref, MediaEndpointReadError::notFound());
    // A stale item's failure still counts; a hydrated item's is left out.
    access.recordDetailReadFailure(b.ref, MediaEndpointReadError::notFound());

    const auto state = session->detailsHydrationState();
    EXPECT_EQ(state.loadedRefs(), (std::unordered_set{a.ref, b.ref, c.ref, d.ref}));
    EXPECT_EQ(state.hydratedRefs(), std::unordered_set{b.ref});
    EXPECT_EQ(state.failuresByRef(),
              (std::unordered_map<CullableRef, MediaEndpointReadError>{{a.ref, MediaEndpointReadError::unreadable()},
                                                                       {c.ref, MediaEndpointReadError::notFound()}}));
    EXPECT_EQ(state.pendingRefs(), (std::unordered_set{d.ref}));
}

TEST_F(MediaSessionDetailStateTest, ReadFailuresFromErrors)
{
    const auto unavailable =
        MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::rootUnavailable());
    struct Case {
        const char* name;
        std::exception_ptr error;
        MediaEndpointReadError expected;
        bool disconnects;
    };
    const std::vector<Case> cases{
        {"foreign error", std::make_exception_ptr(std::runtime_error("boom")), MediaEndpointReadError::unreadable(),
         false},
        {"read error", std::make_exception_ptr(MediaEndpointReadError::permissionDenied()),
         MediaEndpointReadError::permissionDenied(), false},
        {"unavailable", std::make_exception_ptr(unavailable), unavailable, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto failure = access.makeReadFailure(MediaSessionReadContext::details, testCase.error);
        EXPECT_EQ(failure.context, MediaSessionReadContext::details);
        EXPECT_EQ(failure.error, testCase.expected);
        EXPECT_TRUE(failure.failuresByRef.empty());
        EXPECT_EQ(access.storedConnectionState().isConnected(), !testCase.disconnects);
    }
}

TEST_F(MediaSessionDetailStateTest, TheIndexKeepsTheFirstPositionOfARepeatedRef)
{
    access.setLoaded({SessionCullable(b), SessionCullable(a), SessionCullable(b)});
    EXPECT_EQ(access.loadedIndex(b.ref), 0u);
    EXPECT_EQ(access.loadedIndex(a.ref), 1u);
    EXPECT_FALSE(access.loadedIndex(c.ref));
}

// --- Applying read details and summaries ---

TEST_F(MediaSessionDetailStateTest, AppliedValuesAndAbsentRefsCompleteTheItemsAndClearTheirState)
{
    read({a.ref});
    session->markDetailsStale({a.ref, b.ref}, {a.ref});
    access.recordDetailReadFailure(b.ref, MediaEndpointReadError::unreadable());

    const auto fresh = hydrationTestDetails(a.ref, 5, QStringLiteral("Other"));
    access.applyReadDetails(DetailBatch::assemble({a.ref, b.ref}, {{a.ref, fresh}}, {}), {a.ref, b.ref}, true, true);

    EXPECT_EQ(session->cullable(a.ref), SessionCullable(a, fresh, true));
    const auto absent = session->cullable(b.ref);
    EXPECT_FALSE(absent->details);
    EXPECT_TRUE(absent->detailsAreComplete);
    EXPECT_TRUE(access.staleRefs().empty());
    EXPECT_TRUE(access.metadataOnlyStaleRefs().empty());
    EXPECT_TRUE(access.failures().empty());
    EXPECT_EQ(session->statistics(), MediaStatistics::compute(session->cullables()));
}

TEST_F(MediaSessionDetailStateTest, AFailedItemKeepsItsDetailsAndRecordsOrForgetsTheFailure)
{
    read({a.ref});
    const auto before = session->cullable(a.ref);
    session->markDetailsStale({a.ref}, {});
    const DetailBatch failed({}, {}, {{a.ref, MediaEndpointReadError::permissionDenied()}});

    access.applyReadDetails(failed, {a.ref}, true, true);
    EXPECT_EQ(session->cullable(a.ref), before);
    EXPECT_EQ(access.failures().at(a.ref), MediaEndpointReadError::permissionDenied());
    EXPECT_EQ(access.staleRefs(), std::unordered_set{a.ref});

    access.applyReadDetails(failed, {a.ref}, false, true);
    EXPECT_TRUE(access.failures().empty());
    EXPECT_EQ(session->cullable(a.ref), before);
}

TEST_F(MediaSessionDetailStateTest, OnlyListedRefsThatTheBatchMentionsAreApplied)
{
    auto statistics = session->statisticsUpdates(false);
    // b is in the batch but not listed; c is listed but not in the batch.
    access.applyReadDetails(
        DetailBatch::assemble({a.ref, b.ref},
                              {{a.ref, hydrationTestDetails(a.ref, 2)}, {b.ref, hydrationTestDetails(b.ref, 2)}}, {}),
        {a.ref, c.ref, unloaded}, true, false);
    EXPECT_TRUE(session->cullable(a.ref)->detailsAreComplete);
    EXPECT_FALSE(session->cullable(b.ref)->details);
    EXPECT_FALSE(session->cullable(c.ref)->details);
    // Without a statistics update nothing is published.
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));
}

TEST_F(MediaSessionDetailStateTest, EveryPositionOfARepeatedRefReceivesTheDetails)
{
    access.setLoaded({SessionCullable(a), SessionCullable(b), SessionCullable(a)});
    read({a.ref});
    const auto loaded = access.loaded();
    EXPECT_TRUE(loaded[0].details);
    EXPECT_TRUE(loaded[2].details);
    EXPECT_EQ(loaded[0], loaded[2]);
}

TEST_F(MediaSessionDetailStateTest, NewDetailsShowUnderAPendingChange)
{
    XMPPayloadPatch label;
    label.workflow.label = XMPPatchValue<ColorLabel>::set(ColorLabel::purple);
    access.applyOptimisticMetadataUpdates({MetadataUpdate{a.ref, label, hydrationTestWritePolicy(), std::nullopt}},
                                          {a.ref});

    const auto applied = access.applyItemDetails(hydrationTestDetails(a.ref, 3), a.ref);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->details->metadata->payload.workflow.rating, 3);
    EXPECT_EQ(applied->details->metadata->payload.workflow.label, ColorLabel::purple);
    EXPECT_EQ(session->cullable(a.ref), applied);
    EXPECT_EQ(access.loaded()[0].details->metadata->payload.workflow.label, std::nullopt);
}

TEST_F(MediaSessionDetailStateTest, ItemDetailsForAnUnloadedRefChangeNothing)
{
    auto statistics = session->statisticsUpdates(false);
    EXPECT_FALSE(access.applyItemDetails(hydrationTestDetails(unloaded, 3), unloaded));
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));
}

TEST_F(MediaSessionDetailStateTest, ReplacingCullablesKeepsDetailsAndSkipsMismatchesAndEqualItems)
{
    read({a.ref});
    auto statistics = session->statisticsUpdates(false);
    const auto bigger = sessionTestItem("a", 4000);
    auto misfiled = sessionTestItem("b", 9000);

    // Equal summaries and a summary filed under another ref change nothing.
    EXPECT_EQ(access.replaceLoadedCullables({{a.ref, a}, {c.ref, misfiled}, {unloaded, bigger}}, true), 0);
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));
    EXPECT_EQ(session->cullable(c.ref)->cullable, c);

    EXPECT_EQ(access.replaceLoadedCullables({{a.ref, bigger}, {b.ref, misfiled}}, true), 2);
    const auto item = session->cullable(a.ref);
    EXPECT_EQ(item->cullable, bigger);
    EXPECT_EQ(item->details->metadata->payload.workflow.rating, 1);
    EXPECT_TRUE(item->detailsAreComplete);
    const auto published = nextWithin(statistics);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->totalSizeOnDisk, 4000u + 9000u + 1000u + 1000u);
}

} // namespace
