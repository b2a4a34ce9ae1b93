#include "Kestrum/model/MediaEndpointReadError.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/ScriptedSourceTab.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using kestrum::test::sessionTestDetails;
using vantrel::test::ScriptedSourceTab;

namespace {

const auto unreadable = kestrum::MediaEndpointReadError::unreadable();

// A folder tab with items a to d whose details the endpoint serves, sorted
// by name, the tab's statistics as the session counts them, and counting callbacks.
struct OnDemand : ScriptedSourceTab {
    OnDemand() : ScriptedSourceTab(test::folderSelection(), {"a", "b", "c", "d"})
    {
        for (const char* name : {"a", "b", "c", "d"})
            endpoint->setDetails(ref(name), sessionTestDetails(ref(name), 1));
        // Sorted by name, the refresh after a load needs no details of its
        // own and records no failures of its own.
        tab->setCullableQuery({},
                              kestrum::CullableSortDescriptor{kestrum::SortKey::fileName, kestrum::SortOrder::ascending,
                                                              kestrum::CaptureDateSortMode::chronological},
                              std::nullopt);
        tab->setStatistics(session->statistics());
        QObject::connect(tab.get(), &TabContext::hydrationProgressChanged, [this] {
            if (tab->hydrationProgress())
                progress.push_back(*tab->hydrationProgress());
        });
    }

    // Runs one of the coordinator's on-demand operations to its end.
    template <typename Operation> void run(Operation operation)
    {
        bool done = false;
        (coordinator.*operation)(
            tab, [this](const std::shared_ptr<TabContext>&) { ++publishes; },
            [this](const std::shared_ptr<TabContext>&) { ++fullViewReconciliations; }, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    }

    QStringList failedNames() const
    {
        QStringList names;
        if (tab->metadataLoadIssue()) {
            for (const MetadataLoadFailure& failure : tab->metadataLoadIssue()->failures)
                names.push_back(failure.displayName);
        }
        return names;
    }

    SourceSessionCoordinator coordinator;
    std::vector<HydrationProgress> progress;
    int publishes = 0;
    int fullViewReconciliations = 0;
};

} // namespace

// Without a session, or with every item's full details loaded, nothing is
// read and no progress shows.
TEST(SourceSessionOnDemandMetadata, NothingToLoadReadsNothing)
{
    struct Case {
        const char* name;
        std::function<void(OnDemand&)> prepare;
    };
    const Case cases[] = {
        {"no session", [](OnDemand& s) { s.tab->setMediaSession(nullptr); }},
        {"nothing pending",
         [](OnDemand& s) {
             s.session->hydrateDetails(kestrum::ImageAssetPreference::rawThenProcessed, false, 1,
                                       QStringLiteral("test"));
             s.tab->setStatistics(s.session->statistics());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnDemand s;
        c.prepare(s);
        const int reads = s.endpoint->detailReadCount();
        s.run(&SourceSessionCoordinator::loadFullMetadata);
        s.run(&SourceSessionCoordinator::loadEXIFMetadata);
        s.run(&SourceSessionCoordinator::retryFailedMetadata);
        EXPECT_EQ(s.endpoint->detailReadCount(), reads);
        EXPECT_TRUE(s.progress.empty());
        EXPECT_EQ(s.publishes, 0);
    }
}

// A load records the items it could not read under its title and
// re-projects the tab; a retry that reads them all clears the issue.
TEST(SourceSessionOnDemandMetadata, AFullLoadRecordsFailuresAndARetryClearsThem)
{
    OnDemand s;
    for (const char* name : {"a", "b", "c"})
        s.endpoint->failDetails(s.ref(name), std::make_exception_ptr(unreadable));
    s.run(&SourceSessionCoordinator::loadFullMetadata);
    ASSERT_TRUE(s.tab->metadataLoadIssue());
    EXPECT_EQ(s.tab->metadataLoadIssue()->context, QStringLiteral("Loading metadata"));
    EXPECT_EQ(s.failedNames(), (QStringList{"a", "b", "c"}));
    ASSERT_FALSE(s.progress.empty());
    EXPECT_EQ(s.progress.back().title, QStringLiteral("Loading metadata"));
    EXPECT_FALSE(s.tab->hydrationProgress());
    EXPECT_EQ(s.publishes, 1);
    EXPECT_EQ(s.fullViewReconciliations, 1);

    for (const char* name : {"a", "b", "c"})
        s.endpoint->setDetails(s.ref(name), sessionTestDetails(s.ref(name), 1));
    s.progress.clear();
    s.run(&SourceSessionCoordinator::retryFailedMetadata);
    EXPECT_FALSE(s.tab->metadataLoadIssue());
    ASSERT_FALSE(s.progress.empty());
    EXPECT_EQ(s.progress.front(), (HydrationProgress{QStringLiteral("Loading metadata"), 0, 3}));
    EXPECT_FALSE(s.tab->hydrationProgress());
    EXPECT_EQ(s.publishes, 2);
}

// A retry keeps only the failures it reported again, under the title of
// the load that first reported them.
TEST(SourceSessionOnDemandMetadata, ARetryKeepsOnlyTheFailuresItReportsAgain)
{
    OnDemand s;
    for (const char* name : {"a", "b", "c"})
        s.endpoint->failDetails(s.ref(name), std::make_exception_ptr(unreadable));
    s.run(&SourceSessionCoordinator::loadEXIFMetadata);
    ASSERT_EQ(s.failedNames(), (QStringList{"a", "b", "c"}));

    s.endpoint->setDetails(s.ref("a"), sessionTestDetails(s.ref("a"), 1));
    s.endpoint->setDetails(s.ref("c"), sessionTestDetails(s.ref("c"), 1));
    s.run(&SourceSessionCoordinator::retryFailedMetadata);
    ASSERT_TRUE(s.tab->metadataLoadIssue());
    EXPECT_EQ(s.tab->metadataLoadIssue()->context, QStringLiteral("Loading EXIF metadata"));
    EXPECT_EQ(s.failedNames(), QStringList{"b"});
}

// A load that ends after the tab opened another source still records its
// failures, but leaves the new source's progress and projection alone.
TEST(SourceSessionOnDemandMetadata, ALoadOfASourceTheTabLeftOnlyRecordsItsFailures)
{
    OnDemand s;
    s.endpoint->failDetails(s.ref("b"), std::make_exception_ptr(unreadable));
    s.endpoint->detailGate.close();
    bool done = false;
    s.coordinator.loadFullMetadata(
        s.tab, [&](const std::shared_ptr<TabContext>&) { ++s.publishes; }, {}, [&] { done = true; });
    ASSERT_TRUE(s.endpoint->detailGate.awaitWaiting(1));

    OnDemand other;
    s.tab->setMediaSession(other.session);
    const HydrationProgress othersProgress{QStringLiteral("Other"), 1, 2};
    s.tab->setHydrationProgress(othersProgress);
    s.endpoint->detailGate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_EQ(s.failedNames(), QStringList{"b"});
    EXPECT_EQ(s.tab->hydrationProgress(), othersProgress);
    EXPECT_EQ(s.publishes, 0);
}
