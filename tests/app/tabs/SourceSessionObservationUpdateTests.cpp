#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/ScriptedSourceTab.h"
#include "tests/support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using kestrum::test::sessionTestDetails;
using kestrum::test::sessionTestItem;
using Signal = kestrum::MediaEndpointChangeSignal;

namespace {

// A folder tab following its session's events, with counting publisher
// and a preferences file of its own.
struct Observed : test::ScriptedSourceTab {
    Observed() : ScriptedSourceTab(test::folderSelection(), {"a", "b"})
    {
        context.preferences = preferences;
        context.scheduleVellosetPublish = [this](const std::shared_ptr<TabContext>&) { ++publishes; };
    }

    void start() { coordinator.startObservingSessionUpdates(session, tab, context); }
    qsizetype shownCount() const { return qsizetype(tab->browserStore().snapshot()->snapshots().size()); }
    bool shows(const QString& name) const
    {
        for (const auto& item : tab->browserStore().snapshot()->snapshots()) {
            if (item.cullable.ref == ref(name))
                return true;
        }
        return false;
    }
    // The endpoint lists items of these names and says so.
    void list(const QStringList& names) const
    {
        std::vector<kestrum::Cullable> items;
        for (const QString& name : names)
            items.push_back(sessionTestItem(name));
        endpoint->setItems(items);
        endpoint->sendSignal(Signal::cullablesMayHaveChanged());
    }

    test::TempFolder folder;
    std::shared_ptr<kestrum::Preferences> preferences =
        std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("preferences.json")));
    SourceSessionCoordinator coordinator;
    SourceSessionCoordinator::Context context;
    int publishes = 0;
};

} // namespace

// While the tab's store is in a structural edit an update only clears the
// old read failure and marks the store; after the edit updates are handled
// again.
TEST(SourceSessionObservationUpdates, AnUpdateDuringAStructuralEditIsOnlyNoted)
{
    Observed s;
    BrowserStore& store = s.tab->browserStore();
    store.beginStructuralTransaction();
    store.setStructuralTransactionRequiresReconciliation(false);
    s.tab->setReadFailureMessage(QStringLiteral("Earlier failure"));
    s.start();

    s.list({"a", "b", "c"});
    ASSERT_TRUE(test::settlesTo([&] { return !s.tab->readFailureMessage(); }));
    QTest::qWait(300);
    EXPECT_TRUE(store.structuralTransactionRequiresReconciliation());
    EXPECT_TRUE(store.hasCoalescedSessionUpdates());
    EXPECT_EQ(s.shownCount(), 2);
    EXPECT_EQ(s.endpoint->detailReadCount(), 0);
    EXPECT_EQ(s.publishes, 0);

    EXPECT_EQ(s.tab->endStructuralTransaction(false), (TabContext::StructuralTransactionEnd{true, true}));
    s.list({"a", "b", "c", "d"});
    EXPECT_TRUE(test::settlesTo([&] { return s.shownCount() == 4 && s.publishes == 1; }));
}

// With "filters.keepChangedCullablesVisible" on, an item whose new rating
// fails the filter stays shown with its new details; with it off, it
// leaves the tab.
TEST(SourceSessionObservationUpdates, ChangedItemsStayVisibleOnlyWhenAsked)
{
    for (const bool keepsVisible : {true, false}) {
        SCOPED_TRACE(keepsVisible ? "kept visible" : "filtered");
        Observed s;
        s.preferences->setValue(QStringLiteral("filters.keepChangedCullablesVisible"), keepsVisible);
        for (const char* name : {"a", "b"})
            s.endpoint->setDetails(s.ref(name), sessionTestDetails(s.ref(name), 4));
        s.session->hydrateDetails(kestrum::ImageAssetPreference::rawThenProcessed, false, 1, QStringLiteral("test"));
        kestrum::FilterGroup group;
        group.predicates = {kestrum::FilterPredicate::rating(kestrum::Comparison::gte, 3)};
        kestrum::FilterConfig filter;
        filter.groups = {group};
        s.tab->setCullableQuery(filter, s.tab->cullableQuery().sort, std::nullopt);
        s.tab->replaceSourceSnapshots(s.session->cullables(), s.session->project(s.tab->cullableQuery()).items, {},
                                      std::nullopt);
        ASSERT_EQ(s.shownCount(), 2);
        s.start();

        s.endpoint->setDetails(s.ref("a"), sessionTestDetails(s.ref("a"), 1));
        s.endpoint->sendSignal(Signal::loadedCullablesMayHaveChanged({s.ref("a")}));
        ASSERT_TRUE(test::settlesTo([&] { return s.publishes == 1; }));
        const auto a = s.tab->browserStore().sourceSnapshot(s.ref("a"));
        ASSERT_TRUE(a && a->details && a->details->metadata);
        EXPECT_EQ(a->details->metadata->payload.workflow.rating, 1);
        EXPECT_EQ(s.shows("a"), keepsVisible);
        EXPECT_TRUE(s.shows("b"));
    }
}
