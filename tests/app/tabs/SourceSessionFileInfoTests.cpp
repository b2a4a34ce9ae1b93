#include "Kestrum/model/MediaEndpointReadError.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/ScriptedSourceTab.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using kestrum::test::sessionTestDetails;
using vantrel::test::ScriptedSourceTab;

namespace {

// Longer than the settle delay and a background read.
void settle()
{
    QTest::qWait(SourceSessionCoordinator::fileInfoSettleDelayMilliseconds + 150);
}

// A folder tab with items a, b and c whose details the endpoint serves
// with a rating of 4.
struct FolderItems : ScriptedSourceTab {
    FolderItems() : ScriptedSourceTab(test::folderSelection(), {"a", "b", "c"})
    {
        for (const char* name : {"a", "b", "c"})
            endpoint->setDetails(ref(name), sessionTestDetails(ref(name), 4));
    }
    // The file-information load has ended (its item is forgotten).
    bool loadEnded() const { return !tab->fileInfoHydrationRef() && !tab->fileInfoHydrationTask(); }
    bool isComplete(const QString& name) const { return shown(name) && shown(name)->detailsAreComplete; }
};

} // namespace

// Inspecting an item loads its full details once and refreshes it in the
// tab; asking again for the item being loaded keeps that load.
TEST(SourceSessionFileInfo, InspectingTheSameItemTwiceLoadsItOnce)
{
    SourceSessionCoordinator coordinator;
    FolderItems s;
    s.select({"a"});
    coordinator.requestFileInfoHydration(s.ref("a"), s.tab);
    const TabTaskHandle first = s.tab->fileInfoHydrationTask();
    ASSERT_TRUE(first);
    EXPECT_EQ(s.tab->fileInfoHydrationRef(), s.ref("a").rawValue);
    coordinator.requestFileInfoHydration(s.ref("a"), s.tab);
    EXPECT_EQ(s.tab->fileInfoHydrationTask(), first);
    EXPECT_FALSE(first->isCancelled());

    ASSERT_TRUE(test::settlesTo([&] { return s.loadEnded(); }));
    EXPECT_EQ(s.endpoint->detailReadCount(), 1);
    ASSERT_TRUE(s.isComplete("a"));
    EXPECT_EQ(s.shown("a")->details->metadata->payload.workflow.rating, 4);
}

// No item inspected: the running load is cancelled and forgotten before it
// reads anything.
TEST(SourceSessionFileInfo, ClearingTheInspectionCancelsTheLoad)
{
    SourceSessionCoordinator coordinator;
    FolderItems s;
    s.select({"a"});
    coordinator.requestFileInfoHydration(s.ref("a"), s.tab);
    const TabTaskHandle task = s.tab->fileInfoHydrationTask();
    coordinator.requestFileInfoHydration(std::nullopt, s.tab);
    EXPECT_TRUE(task->isCancelled());
    EXPECT_TRUE(s.loadEnded());
    settle();
    EXPECT_EQ(s.endpoint->detailReadCount(), 0);
    EXPECT_FALSE(s.isComplete("a"));
}

// Nothing is read unless exactly one item with incomplete details stays
// selected; the load still ends and forgets its item.
TEST(SourceSessionFileInfo, ReadsOnlyTheOneSelectedIncompleteItem)
{
    struct Case {
        const char* name;
        QStringList selection;
        bool completeBefore;
    };
    const Case cases[] = {
        {"two items selected", {"a", "b"}, false},
        {"another item selected", {"b"}, false},
        {"details already complete", {"a"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceSessionCoordinator coordinator;
        FolderItems s;
        if (c.completeBefore) {
            s.session->hydrateTargetedDetails({s.ref("a")}, kestrum::ImageAssetPreference::rawThenProcessed, false, 1,
                                              QStringLiteral("test"));
            s.tab->refreshChangedItems(s.session->cullables());
        }
        const int readsBefore = s.endpoint->detailReadCount();
        s.select(c.selection);
        coordinator.requestFileInfoHydration(s.ref("a"), s.tab);
        ASSERT_TRUE(test::settlesTo([&] { return s.loadEnded(); }));
        settle();
        EXPECT_EQ(s.endpoint->detailReadCount(), readsBefore);
    }
}

// Moving on to another item within the settle delay ends the first load
// without a read; only the item the selection settled on is read.
TEST(SourceSessionFileInfo, AQuickChangeOfSelectionReadsOnlyTheLastItem)
{
    SourceSessionCoordinator coordinator;
    FolderItems s;
    s.select({"a"});
    coordinator.requestFileInfoHydration(s.ref("a"), s.tab);
    const TabTaskHandle first = s.tab->fileInfoHydrationTask();
    QTest::qWait(20);
    s.select({"b"});
    coordinator.requestFileInfoHydration(s.ref("b"), s.tab);
    EXPECT_TRUE(first->isCancelled());
    ASSERT_TRUE(test::settlesTo([&] { return s.isComplete("b"); }));
    ASSERT_TRUE(test::settlesTo([&] { return s.loadEnded(); }));
    settle();
    EXPECT_EQ(s.endpoint->detailReadCount(), 1);
    EXPECT_FALSE(s.isComplete("a"));
}

// Details another pass completed during the settle delay are shown without
// a read of their own.
TEST(SourceSessionFileInfo, DetailsCompletedMeanwhileAreShownWithoutARead)
{
    SourceSessionCoordinator coordinator;
    FolderItems s;
    s.select({"a"});
    coordinator.requestFileInfoHydration(s.ref("a"), s.tab);
    s.session->hydrateTargetedDetails({s.ref("a")}, kestrum::ImageAssetPreference::rawThenProcessed, false, 1,
                                      QStringLiteral("another pass"));
    ASSERT_EQ(s.endpoint->detailReadCount(), 1);
    ASSERT_TRUE(test::settlesTo([&] { return s.isComplete("a"); }));
    EXPECT_TRUE(test::settlesTo([&] { return s.loadEnded(); }));
    EXPECT_EQ(s.endpoint->detailReadCount(), 1);
}

// A read that ends after the tab opened another source changes nothing in
// the tab.
TEST(SourceSessionFileInfo, AReadForASourceTheTabLeftIsDropped)
{
    SourceSessionCoordinator coordinator;
    FolderItems s;
    s.endpoint->detailGate.close();
    s.select({"a"});
    coordinator.requestFileInfoHydration(s.ref("a"), s.tab);
    settle();
    ASSERT_TRUE(s.endpoint->detailGate.awaitWaiting(1));

    FolderItems other;
    s.tab->setMediaSession(other.session);
    s.endpoint->detailGate.open();
    ASSERT_TRUE(test::settlesTo([&] { return s.endpoint->detailReadCount() == 1; }));
    settle();
    EXPECT_FALSE(s.isComplete("a"));
    EXPECT_FALSE(s.tab->readFailureMessage());
}

// A failed read shows in the tab: an unavailable server also disconnects
// it, an item that is gone only shows the message.
TEST(SourceSessionFileInfo, ReadFailuresShowInTheTab)
{
    struct Case {
        const char* name;
        kestrum::MediaEndpointReadError error;
        kestrum::MediaEndpointConnectionState connection;
    };
    const auto serverDown = kestrum::MediaEndpointDisconnectionReason::serverUnavailable();
    const Case cases[] = {
        {"server unavailable", kestrum::MediaEndpointReadError::endpointUnavailable(serverDown),
         kestrum::MediaEndpointConnectionState::disconnected(serverDown)},
        {"not found", kestrum::MediaEndpointReadError::notFound(), kestrum::MediaEndpointConnectionState::connected()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceSessionCoordinator coordinator;
        FolderItems s;
        s.endpoint->failDetails(s.ref("a"), std::make_exception_ptr(c.error));
        s.select({"a"});
        coordinator.requestFileInfoHydration(s.ref("a"), s.tab);
        ASSERT_TRUE(test::settlesTo([&] { return s.tab->readFailureMessage().has_value(); }));
        EXPECT_EQ(*s.tab->readFailureMessage(), mediaSourceReadFailureMessage(c.error));
        EXPECT_EQ(s.tab->connectionState(), c.connection);
        EXPECT_TRUE(test::settlesTo([&] { return s.loadEnded(); }));
    }
}

// In a Photos-library tab inspecting reads nothing: the sole selected item
// is marked, and read only once the inspector confirms it.
TEST(SourceSessionFileInfo, APhotosLibraryItemIsReadOnlyWhenConfirmed)
{
    SourceSessionCoordinator coordinator;
    ScriptedSourceTab s(test::photosSelection(), {"a", "b"});
    s.endpoint->setDetails(s.ref("a"), sessionTestDetails(s.ref("a"), 2));

    s.select({"a", "b"});
    coordinator.requestFileInfoHydration(s.ref("a"), s.tab);
    EXPECT_FALSE(s.tab->fileInfoFullMetadataRequiredRef());
    EXPECT_FALSE(s.tab->fileInfoHydrationTask());

    coordinator.startFileInfoHydration(s.ref("b"), s.tab);
    const TabTaskHandle running = s.tab->fileInfoHydrationTask();
    s.select({"a"});
    coordinator.requestFileInfoHydration(s.ref("a"), s.tab);
    EXPECT_TRUE(running->isCancelled());
    EXPECT_FALSE(s.tab->fileInfoHydrationTask());
    EXPECT_FALSE(s.tab->fileInfoHydrationRef());
    EXPECT_EQ(s.tab->fileInfoFullMetadataRequiredRef(), s.ref("a").rawValue);

    coordinator.requestFullMetadataFileInfo(s.ref("b"), s.tab);
    EXPECT_EQ(s.tab->fileInfoFullMetadataRequiredRef(), s.ref("a").rawValue);
    EXPECT_FALSE(s.tab->fileInfoHydrationTask());

    coordinator.requestFullMetadataFileInfo(s.ref("a"), s.tab);
    EXPECT_FALSE(s.tab->fileInfoFullMetadataRequiredRef());
    EXPECT_EQ(s.tab->fileInfoHydrationRef(), s.ref("a").rawValue);
    ASSERT_TRUE(test::settlesTo([&] { return s.shown("a") && s.shown("a")->detailsAreComplete; }));
    EXPECT_EQ(s.endpoint->detailReadCount(), 1);
}
