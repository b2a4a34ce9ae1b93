#include "Kestrum/model/MediaEndpointReadError.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/ScriptedSourceTab.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::ScriptedSourceTab;

namespace {

// A tab over an FTP folder with items a, b and c, with the coordinator and
// a counting publisher.
struct Arrivals : ScriptedSourceTab {
    explicit Arrivals(const MediaSourceSelection& selection = test::ftpSelection(FTPSourceOpenMode::watchNewOnly))
        : ScriptedSourceTab(selection, {"a", "b", "c"})
    {
        context.scheduleVellosetPublish = [this](const std::shared_ptr<TabContext>&) { ++publishes; };
    }

    void start() { coordinator.startStableArrivalsObservation(session, tab, context); }
    qsizetype shownCount() const { return qsizetype(tab->browserStore().snapshot()->snapshots().size()); }
    std::unordered_set<kestrum::CullableRef> narrowing() const
    {
        return tab->cullableQuery().narrowingRefs.value_or(std::unordered_set<kestrum::CullableRef>{});
    }

    SourceSessionCoordinator coordinator;
    SourceSessionCoordinator::Context context;
    int publishes = 0;
};

} // namespace

// Only a watch-new-only FTP tab whose endpoint reports stable arrivals gets
// the task; every other tab loses the one it had.
TEST(SourceSessionStableArrivals, OnlyWatchNewOnlyFTPTabsFollowArrivals)
{
    struct Case {
        const char* name;
        MediaSourceSelection selection;
        bool observesArrivals;
        bool getsTask;
    };
    const Case cases[] = {
        {"watch new only", test::ftpSelection(FTPSourceOpenMode::watchNewOnly), true, true},
        {"browse and watch", test::ftpSelection(FTPSourceOpenMode::browseAndWatch), true, false},
        {"folder", test::folderSelection(), true, false},
        {"camera", test::cameraSelection(), true, false},
        {"endpoint without arrivals", test::ftpSelection(FTPSourceOpenMode::watchNewOnly), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arrivals s(c.selection);
        s.endpoint->observesArrivals = c.observesArrivals;
        const TabTaskHandle earlier = TabTask::make();
        s.tab->setStableArrivalsTask(earlier);
        s.start();
        EXPECT_TRUE(earlier->isCancelled());
        EXPECT_EQ(s.tab->stableArrivalsTask() != nullptr, c.getsTask);
        EXPECT_NE(s.tab->stableArrivalsTask(), earlier);
    }
}

// Arrived items the session has loaded join the tab's narrowing, have their
// lightweight details read and are shown; a batch of items the session has
// not loaded changes nothing and the task listens on.
TEST(SourceSessionStableArrivals, ShowsTheArrivalsTheSessionLoaded)
{
    Arrivals s;
    ASSERT_EQ(s.shownCount(), 0);
    s.start();
    const kestrum::CullableRef unknown = ScriptedSourceTab::ref(QStringLiteral("unknown"));

    s.endpoint->sendArrivals({s.ref("c"), unknown, s.ref("a")});
    ASSERT_TRUE(test::settlesTo([&] { return s.shownCount() == 2 && s.publishes == 1; }));
    EXPECT_EQ(s.narrowing(), (std::unordered_set<kestrum::CullableRef>{s.ref("a"), s.ref("c")}));
    EXPECT_EQ(s.endpoint->lightweightReads(),
              (std::vector<std::vector<kestrum::CullableRef>>{{s.ref("c"), s.ref("a")}}));
    EXPECT_EQ(s.tab->statistics().totalItems, 2);

    s.endpoint->sendArrivals({unknown});
    s.endpoint->sendArrivals({s.ref("b")});
    ASSERT_TRUE(test::settlesTo([&] { return s.shownCount() == 3 && s.publishes == 2; }));
    EXPECT_EQ(s.endpoint->lightweightReads().size(), 2u);
    EXPECT_EQ(s.tab->statistics().totalItems, 3);
}

// An unavailable server while reading a batch disconnects the tab; the
// batch is shown all the same and later batches still arrive.
TEST(SourceSessionStableArrivals, AReadFailureIsShownAndTheTaskListensOn)
{
    Arrivals s;
    s.start();
    const auto reason = kestrum::MediaEndpointDisconnectionReason::networkUnavailable();
    const auto error = kestrum::MediaEndpointReadError::endpointUnavailable(reason);
    s.endpoint->failNextLightweightRead(std::make_exception_ptr(error));
    s.endpoint->sendArrivals({s.ref("a")});
    ASSERT_TRUE(test::settlesTo([&] { return s.shownCount() == 1 && s.publishes == 1; }));
    EXPECT_EQ(s.tab->connectionState(), kestrum::MediaEndpointConnectionState::disconnected(reason));
    EXPECT_EQ(s.tab->readFailureMessage(), mediaSourceReadFailureMessage(error));

    s.endpoint->sendArrivals({s.ref("b")});
    EXPECT_TRUE(test::settlesTo([&] { return s.shownCount() == 2; }));
}

// A task whose tab shows another session ends at its next batch without
// touching the tab, and lets go of its stream.
TEST(SourceSessionStableArrivals, ATaskOfAReplacedSessionEnds)
{
    Arrivals s;
    s.start();
    const TabTaskHandle task = s.tab->stableArrivalsTask();
    Arrivals other;
    s.tab->setMediaSession(other.session);
    s.endpoint->sendArrivals({s.ref("a")});
    ASSERT_TRUE(test::settlesTo([&] { return task->isCancelled(); }));
    EXPECT_TRUE(test::settlesTo([&] { return s.endpoint->arrivalStreamsEnded(); }));
    EXPECT_TRUE(s.narrowing().empty());
    EXPECT_TRUE(s.endpoint->lightweightReads().empty());
}

// When a newer reconciliation makes the batch's projection unresolvable,
// the task ends: the batch is not shown and later arrivals are not taken.
TEST(SourceSessionStableArrivals, AnUnresolvableProjectionEndsTheTask)
{
    Arrivals s;
    s.start();
    const TabTaskHandle task = s.tab->stableArrivalsTask();
    s.endpoint->failNextLightweightRead(std::make_exception_ptr(kestrum::MediaEndpointReadError::unreadable()));
    // Shown just before the batch is projected; the reconciliation it
    // queues overtakes the projection.
    QObject::connect(s.tab.get(), &TabContext::readFailureMessageChanged, s.tab.get(), [&s] {
        QMetaObject::invokeMethod(
            s.tab.get(), [&s] { s.tab->browserStore().bumpReconciliationGeneration(); }, Qt::QueuedConnection);
    });
    s.endpoint->sendArrivals({s.ref("a")});
    ASSERT_TRUE(test::settlesTo([&] { return task->isCancelled(); }));
    EXPECT_EQ(s.shownCount(), 0);
    EXPECT_EQ(s.publishes, 0);

    s.endpoint->sendArrivals({s.ref("b")});
    QTest::qWait(200);
    EXPECT_EQ(s.endpoint->lightweightReads().size(), 1u);
    EXPECT_EQ(s.narrowing(), std::unordered_set<kestrum::CullableRef>{s.ref("a")});
}
