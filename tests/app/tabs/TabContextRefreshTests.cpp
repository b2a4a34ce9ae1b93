#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/Kestrum/stacks/StackTestItems.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using kestrum::test::stackItem;
using kestrum::test::stackRef;

namespace {

kestrum::SessionCullable rated(kestrum::SessionCullable item, qint64 rating)
{
    auto details = *item.details;
    details.metadata->payload.workflow.rating = rating;
    return kestrum::SessionCullable{item.cullable, details, true};
}

std::shared_ptr<TabContext> tabShowing(const std::vector<kestrum::SessionCullable>& items)
{
    const auto tab = TabContext::create();
    tab->replaceSourceSnapshots(items, items, {}, std::nullopt);
    return tab;
}

} // namespace

TEST(TabContextRefresh, ARatingChangeRepublishesOnlyThatCell)
{
    const auto tab = tabShowing({stackItem("a"), stackItem("b"), stackItem("c")});
    QSignalSpy published(&tab->browserStore(), &BrowserStore::snapshotChanged);
    const auto before = tab->browserStore().snapshot();
    const qint64 version = tab->fullViewSnapshotVersion();
    const quint64 generation = tab->browserStore().reconciliationGeneration();

    tab->refreshChangedItems({rated(stackItem("b"), 4)});

    EXPECT_EQ(published.count(), 1);
    const auto after = tab->browserStore().snapshot();
    ASSERT_TRUE(after->changedRefs());
    EXPECT_EQ(*after->changedRefs(), std::unordered_set<kestrum::CullableRef>{stackRef("b")});
    EXPECT_EQ(after->browserItemIDs(), before->browserItemIDs()) << "the same cells";
    EXPECT_EQ(after->presentations()[1].rating, 4);
    EXPECT_EQ(tab->fullViewSnapshotVersion(), version + 1);
    EXPECT_EQ(tab->browserStore().reconciliationGeneration(), generation + 1);
    EXPECT_EQ(tab->browserStore().sourceSnapshot(stackRef("b")), rated(stackItem("b"), 4));
    EXPECT_FALSE(tab->hasRejectedCullables());

    tab->refreshChangedItems({rated(stackItem("c"), -1)});
    EXPECT_TRUE(tab->hasRejectedCullables());
}

TEST(TabContextRefresh, AnInPlaceRefreshKeepsTheCellsPreviewState)
{
    const auto tab = tabShowing({stackItem("a"), stackItem("b")});
    tab->setFilterPresetMatchedRefs({"a"});
    tab->setIsFilterPresetPreviewActive(true);
    tab->setFilterPresetPreviewMode(FilterPresetPreviewMode::dimNonMatches);
    tab->applyProjection();
    const auto before = tab->browserStore().snapshot()->presentations()[1];
    ASSERT_TRUE(before.isDimmedByFilterPreset);

    tab->refreshChangedItems({rated(stackItem("b"), 5)});
    const auto after = tab->browserStore().snapshot()->presentations()[1];
    EXPECT_EQ(after.rating, 5);
    EXPECT_TRUE(after.isDimmedByFilterPreset);
    EXPECT_EQ(after.displayIndex, before.displayIndex);
}

TEST(TabContextRefresh, ChangedStackMembershipReprojects)
{
    struct Case {
        const char* name;
        std::vector<kestrum::SessionCullable> changed;
        QStringList shown;
        QSet<QString> stackIDs;
    };
    const Case cases[] = {
        {"a rating", {rated(stackItem("a"), 2)}, {"a", "b"}, {}},
        {"a new stack of both", {stackItem("a", "s", 0), stackItem("b", "s", 1)}, {"a"}, {"s"}},
        {"one item joining a stack", {stackItem("b", "t", 1)}, {"a", "b"}, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto tab = tabShowing({stackItem("a"), stackItem("b")});
        tab->refreshChangedItems(testCase.changed);
        EXPECT_EQ(test::names(tab->browserStore().snapshot()->snapshots()), testCase.shown);
        EXPECT_EQ(tab->browserStore().sourceStackIDs(), testCase.stackIDs);
    }
}

TEST(TabContextRefresh, AnEmptyRefreshPublishesNothing)
{
    const auto tab = tabShowing({stackItem("a")});
    QSignalSpy published(&tab->browserStore(), &BrowserStore::snapshotChanged);
    const qint64 version = tab->fullViewSnapshotVersion();
    const quint64 generation = tab->browserStore().reconciliationGeneration();
    tab->refreshChangedItems({});
    EXPECT_EQ(published.count(), 0);
    EXPECT_EQ(tab->fullViewSnapshotVersion(), version + 1);
    EXPECT_EQ(tab->browserStore().reconciliationGeneration(), generation + 1);
}

TEST(TabContextRefresh, ACollapsedStackShowsTheFailuresOfAllItsMembers)
{
    const auto tab = tabShowing({stackItem("a0", "s", 0), stackItem("a1", "s", 1), stackItem("b")});
    tab->recordItemOperationFailures({{"a0", "Locked"}, {"a1", "Gone"}, {"b", "Denied"}, {"z", "Elsewhere"}});
    EXPECT_EQ(tab->itemOperationFailureTexts(), (QHash<QString, QString>{{"a0", "Locked\nGone"}, {"b", "Denied"}}));
}

TEST(TabContextRefresh, CachedSimilarityResultsInstallOnlyForTheirInput)
{
    const auto tab = tabShowing({stackItem("a"), stackItem("b")});
    const kestrum::VisualSimilarityGroupingResult result{{{stackRef("a"), {stackRef("a"), stackRef("b")}}}};
    EXPECT_FALSE(tab->applyCachedVisualSimilarity(1));
    QSignalSpy published(&tab->browserStore(), &BrowserStore::snapshotChanged);
    tab->storeVisualSimilarityResult(result, 1);
    EXPECT_EQ(tab->visualSimilarityResult(), result);
    EXPECT_EQ(published.count(), 1);
    tab->setVisualSimilarityResult(std::nullopt);
    EXPECT_FALSE(tab->applyCachedVisualSimilarity(2));
    EXPECT_TRUE(tab->applyCachedVisualSimilarity(1));
    EXPECT_EQ(tab->visualSimilarityResult(), result);
    EXPECT_TRUE(tab->applyCachedVisualSimilarity(1)) << "already installed";
    EXPECT_EQ(published.count(), 2);
}
