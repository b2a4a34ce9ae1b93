#include "Kestrum/session/MediaSession.h"

#include "tests/Kestrum/session/MediaSessionReconcileTestEndpoint.h"
#include "tests/Kestrum/session/RecordingAnalysisService.h"

#include <gtest/gtest.h>

#include <future>

using namespace kestrum;
using namespace kestrum::test;
using namespace std::chrono_literals;

namespace {

// Items a, b, c (each with a rating read as its details) on an endpoint that
// lists given refs.
class MediaSessionRemovalTest : public ::testing::Test {
protected:
    std::shared_ptr<ReconcileTestEndpoint> endpoint = std::make_shared<ReconcileTestEndpoint>();
    std::shared_ptr<RecordingAnalysisService> analysis = std::make_shared<RecordingAnalysisService>();
    std::shared_ptr<MediaSession> session;
    Cullable a = sessionTestItem("a");
    Cullable b = sessionTestItem("b");
    Cullable c = sessionTestItem("c");

    void SetUp() override
    {
        endpoint->setItems({a, b, c});
        endpoint->setRating(a.ref, 1);
        endpoint->setRating(b.ref, 2);
        endpoint->setRating(c.ref, 3);
        session = MediaSession::create(endpoint, {}, std::nullopt, {}, {}, analysis);
        session->loadCullables();
        for (const auto& ref : {a.ref, b.ref, c.ref})
            session->details(ref, ImageAssetPreference::rawThenProcessed);
    }

    std::optional<std::int64_t> rating(const CullableRef& ref) const
    {
        const auto item = session->cullable(ref);
        return item && item->details ? item->details->metadata->payload.workflow.rating : std::nullopt;
    }
};

} // namespace

TEST_F(MediaSessionRemovalTest, RemovalReportsItemsInLoadOrderAndIgnoresRefsNotLoaded)
{
    const auto revision = session->currentRevision();
    EXPECT_FALSE(session->removeOptimistically({sessionTestItem("x").ref}));
    EXPECT_EQ(session->currentRevision(), revision);
    EXPECT_TRUE(analysis->calls().empty());

    const auto update = session->removeOptimistically({c.ref, a.ref});
    ASSERT_TRUE(update);
    EXPECT_EQ(update->cullables.removed, (std::vector{a.ref, c.ref}));
    EXPECT_EQ(update->detailsInvalidated, (std::vector{a.ref, c.ref}));
    EXPECT_EQ(update->renditionsInvalidated, (std::vector{a.ref, c.ref}));
    EXPECT_EQ(update->source, MediaSessionUpdateSource::manualRefresh());
    EXPECT_EQ(update->revision, revision + 1);
    EXPECT_EQ(itemRefs(update->snapshot), std::vector{b.ref});
    EXPECT_EQ(analysis->calls().back(), (std::vector{a.ref, c.ref}));
    EXPECT_EQ(session->statistics().totalItems, 1);
}

// A reload while the removal is open keeps the item out; after the command
// failed for it, the restore puts it back with its details.
TEST_F(MediaSessionRemovalTest, AReloadDuringTheWindowKeepsTheItemOutUntilItIsRestored)
{
    ASSERT_TRUE(session->removeOptimistically({b.ref}));
    const auto reload = session->refreshCullables();
    EXPECT_EQ(itemRefs(reload.snapshot), (std::vector{a.ref, c.ref}));
    EXPECT_TRUE(reload.cullables.inserted.empty());
    EXPECT_TRUE(reload.cullables.removed.empty());

    const auto snapshot = SessionCullable(b, sessionTestDetails(b.ref, 2), true);
    const auto restored = session->restoreOptimisticallyRemoved({snapshot}, {});
    EXPECT_TRUE(restored.failuresByRef.empty());
    ASSERT_EQ(restored.update.cullables.inserted.size(), 1u);
    EXPECT_EQ(restored.update.cullables.inserted[0].cullable, b);
    EXPECT_EQ(itemRefs(session->cullables()), (std::vector{a.ref, c.ref, b.ref}));
    EXPECT_EQ(rating(b.ref), 2);

    // The snapshot is gone: the next reload keeps the item, in the listing's order.
    EXPECT_EQ(itemRefs(session->refreshCullables().snapshot), (std::vector{a.ref, b.ref, c.ref}));
}

TEST_F(MediaSessionRemovalTest, OneFailedItemOfThreeComesBackAndTheOthersStayAway)
{
    std::vector<SessionCullable> snapshots;
    for (const auto& item : session->cullables())
        snapshots.push_back(item);
    ASSERT_TRUE(session->removeOptimistically({a.ref, b.ref, c.ref}));
    endpoint->setItems({b}); // a and c were moved away, b stayed
    const auto revision = session->currentRevision();

    const auto restored = session->restoreOptimisticallyRemoved(snapshots, {a.ref, c.ref});
    EXPECT_EQ(endpoint->lastTargetedRefs(), std::vector{b.ref});
    ASSERT_EQ(restored.update.cullables.inserted.size(), 1u);
    EXPECT_EQ(restored.update.cullables.inserted[0].cullable.ref, b.ref);
    EXPECT_TRUE(restored.update.cullables.inserted[0].detailsAreComplete);
    EXPECT_EQ(restored.update.revision, revision + 1);
    EXPECT_EQ(itemRefs(session->cullables()), std::vector{b.ref});
    EXPECT_EQ(rating(b.ref), 2);
    EXPECT_EQ(session->statistics().totalItems, 1);
}

TEST_F(MediaSessionRemovalTest, AnItemGoneFromTheSourceIsNotRestored)
{
    const auto snapshots = session->cullables();
    ASSERT_TRUE(session->removeOptimistically({a.ref}));
    endpoint->setItems({b, c});
    const auto restored = session->restoreOptimisticallyRemoved({snapshots[0]}, {});
    EXPECT_TRUE(restored.update.cullables.inserted.empty());
    EXPECT_EQ(itemRefs(session->cullables()), (std::vector{b.ref, c.ref}));
}

TEST_F(MediaSessionRemovalTest, EverySnapshotRemovedNeedsNoListingAndKeepsTheRevision)
{
    const auto snapshots = session->cullables();
    ASSERT_TRUE(session->removeOptimistically({a.ref}));
    const auto revision = session->currentRevision();
    const auto restored = session->restoreOptimisticallyRemoved({snapshots[0]}, {a.ref});
    EXPECT_EQ(endpoint->targetedListingCount(), 0);
    EXPECT_EQ(restored.update.revision, revision);
    EXPECT_EQ(restored.update.cullables, MediaSessionCullableChangeSet{});
    // The snapshot is gone: a reload takes a back while the endpoint lists it.
    EXPECT_EQ(itemRefs(session->refreshCullables().snapshot), (std::vector{a.ref, b.ref, c.ref}));
}

// An item the endpoint failed to list is not lost: it keeps its snapshot and
// is reported, while the listed items come back; a later restore brings it back.
TEST_F(MediaSessionRemovalTest, ItemsThatFailToRelistAreReportedAndKeptForALaterRestore)
{
    const auto snapshots = session->cullables();
    ASSERT_TRUE(session->removeOptimistically({a.ref, b.ref}));
    endpoint->failTargeted(b.ref, MediaEndpointReadError::permissionDenied());

    const auto first = session->restoreOptimisticallyRemoved({snapshots[0], snapshots[1]}, {});
    EXPECT_EQ(first.failuresByRef, (std::unordered_map<CullableRef, MediaEndpointReadError>{
                                       {b.ref, MediaEndpointReadError::permissionDenied()}}));
    ASSERT_EQ(first.update.cullables.inserted.size(), 1u);
    EXPECT_EQ(first.update.cullables.inserted[0].cullable.ref, a.ref);
    EXPECT_EQ(itemRefs(session->cullables()), (std::vector{c.ref, a.ref}));
    // Still removed optimistically: a reload keeps it out.
    EXPECT_EQ(itemRefs(session->refreshCullables().snapshot), (std::vector{a.ref, c.ref}));

    endpoint->clearTargetedFailures();
    const auto second = session->restoreOptimisticallyRemoved({snapshots[1]}, {});
    EXPECT_TRUE(second.failuresByRef.empty());
    EXPECT_EQ(itemRefs(session->cullables()), (std::vector{a.ref, c.ref, b.ref}));
    EXPECT_EQ(rating(b.ref), 2);
}

TEST_F(MediaSessionRemovalTest, AFailingListingKeepsEverySnapshotAndPassesTheErrorOn)
{
    const auto snapshots = session->cullables();
    ASSERT_TRUE(session->removeOptimistically({a.ref}));
    endpoint->failNextTargetedListing(std::make_exception_ptr(MediaEndpointReadError::unreadable()));
    EXPECT_THROW(session->restoreOptimisticallyRemoved({snapshots[0]}, {}), MediaEndpointReadError);
    EXPECT_EQ(itemRefs(session->refreshCullables().snapshot), (std::vector{b.ref, c.ref}));
    EXPECT_EQ(session->restoreOptimisticallyRemoved({snapshots[0]}, {}).update.cullables.inserted.size(), 1u);
}

// The undo lands while a reload is listing: the reload takes the restored
// item from the session, with its details, at the end of the list.
TEST_F(MediaSessionRemovalTest, AnUndoDuringAListingIsKeptByTheReload)
{
    const auto snapshots = session->cullables();
    ASSERT_TRUE(session->removeOptimistically({a.ref}));
    endpoint->listingGate.close();
    auto reload = std::async(std::launch::async, [&] { return session->refreshCullables(); });
    ASSERT_TRUE(endpoint->listingGate.awaitWaiting(1));

    const auto restored = session->restoreOptimisticallyRemoved({snapshots[0]}, {});
    EXPECT_EQ(restored.update.cullables.inserted.size(), 1u);
    endpoint->listingGate.open();
    const auto update = reload.get();
    EXPECT_EQ(itemRefs(update.snapshot), (std::vector{b.ref, c.ref, a.ref}));
    EXPECT_TRUE(update.cullables.orderChanged);
    EXPECT_TRUE(update.cullables.inserted.empty());
    EXPECT_TRUE(update.cullables.updated.empty());
    EXPECT_EQ(rating(a.ref), 1);
}

TEST(MediaSessionRemoval, WithoutTargetedListingTheRestoreReloadsTheSource)
{
    auto endpoint = std::make_shared<ReconcileTestEndpoint>();
    endpoint->listsTargets = false;
    const auto a = sessionTestItem("a");
    endpoint->setItems({a});
    auto session = MediaSession::create(endpoint);
    const auto snapshots = session->loadCullables();
    ASSERT_TRUE(session->removeOptimistically({a.ref}));
    const auto listings = endpoint->listingCount();
    const auto restored = session->restoreOptimisticallyRemoved(snapshots, {});
    EXPECT_EQ(endpoint->listingCount(), listings + 1);
    EXPECT_EQ(endpoint->targetedListingCount(), 0);
    EXPECT_EQ(itemRefs(restored.update.snapshot), std::vector{a.ref});
}
