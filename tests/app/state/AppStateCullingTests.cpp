#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/TabItems.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;
using vantrel::test::names;
using vantrel::test::showItems;
using vantrel::test::tabItem;

namespace {

const CullingActionCommand rateThree = cullingcommand::SetRating{3};

void presentOn(test::FakeFullViewController& fullView, const TabContext& tab, const QString& focused)
{
    fullView.setScope(FullViewScope{tab.id(), tabItem(focused).cullable.ref, std::nullopt});
    fullView.setPresented(true);
}

} // namespace

TEST(CullingCommandBrokering, SelectionCommandsTargetTheSelectionInDisplayOrder)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    showItems(*tab, {"a", "b", "c"}, {"c", "a"});
    // With the full view closed an explicit target is ignored.
    state.performCullingCommandOnSelection(rateThree, tabItem("b"));
    ASSERT_EQ(fixture.culling->calls.size(), 1u);
    const auto& call = fixture.culling->calls[0];
    EXPECT_EQ(call.command, rateThree);
    EXPECT_EQ(call.context.tab, tab);
    EXPECT_EQ(names(call.context.snapshots), (QStringList{"a", "c"}));
    EXPECT_TRUE(call.context.autoAdvance);
}

TEST(CullingCommandBrokering, FullViewCommandsTargetTheFocusedOrExplicitItem)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    showItems(*tab, {"a", "b", "c"}, {"a"});
    presentOn(*fixture.fullView, *tab, "b");

    state.performCullingCommandOnSelection(rateThree);
    ASSERT_EQ(fixture.culling->calls.size(), 1u);
    EXPECT_EQ(names(fixture.culling->calls[0].context.snapshots), (QStringList{"b"}));
    EXPECT_TRUE(fixture.culling->calls[0].context.autoAdvance);

    // A comparison pane's own control acts on its item and never advances.
    state.performCullingCommandOnSelection(rateThree, tabItem("c"));
    ASSERT_EQ(fixture.culling->calls.size(), 2u);
    EXPECT_EQ(names(fixture.culling->calls[1].context.snapshots), (QStringList{"c"}));
    EXPECT_FALSE(fixture.culling->calls[1].context.autoAdvance);

    // A full view without a focused item drops the command.
    fixture.fullView->setScope(FullViewScope{tab->id(), std::nullopt, std::nullopt});
    state.performCullingCommandOnSelection(rateThree);
    EXPECT_EQ(fixture.culling->calls.size(), 2u);
}

TEST(CullingCommandBrokering, PendingVisualSimilarityGroupingDropsGridCommands)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    test::TempFolder folder;
    auto root = std::make_shared<const kestrum::ScopedURL>(QUrl::fromLocalFile(folder.path()), std::nullopt, false,
                                                           std::nullopt, kestrum::ScopedURL::AccessMode::direct);
    auto endpoint = std::make_shared<kestrum::FilesystemEndpoint>(kestrum::FilesystemEndpoint::Roots{root}, false);
    MediaSourceSelection selection{QStringLiteral("filesystem:%1:recursive=false").arg(folder.path()),
                                   QStringLiteral("f"), folder.path(),
                                   MediaSourceSelection::Filesystem{root->url(), root, false}};
    tab->setSourceContext(MediaSourceRuntimeContext{selection, endpoint, nullptr});
    showItems(*tab, {"a", "b"}, {"a"});
    tab->setGridGroupingKey(GridGroupingKey::visualSimilarity);
    ASSERT_TRUE(tab->isVisualSimilarityGroupingPending());

    state.performCullingCommandOnSelection(rateThree);
    state.performCullingCommandOnSnapshots(rateThree, {tabItem("a")}, tab);
    EXPECT_TRUE(fixture.culling->calls.empty());

    // The same key with the full view open on that tab acts on its item.
    presentOn(*fixture.fullView, *tab, "b");
    state.performCullingCommandOnSelection(rateThree);
    ASSERT_EQ(fixture.culling->calls.size(), 1u);
    EXPECT_EQ(names(fixture.culling->calls[0].context.snapshots), (QStringList{"b"}));

    // Grid controls still wait for the groups while the full view is open.
    state.performCullingCommandOnSnapshots(rateThree, {tabItem("a")}, tab);
    EXPECT_EQ(fixture.culling->calls.size(), 1u);

    tab->setVisualSimilarityResult(kestrum::VisualSimilarityGroupingResult{});
    state.performCullingCommandOnSnapshots(rateThree, {tabItem("b"), tabItem("a")}, tab);
    ASSERT_EQ(fixture.culling->calls.size(), 2u);
    EXPECT_EQ(names(fixture.culling->calls[1].context.snapshots), (QStringList{"b", "a"}));
    EXPECT_TRUE(fixture.culling->calls[1].context.autoAdvance);
}

TEST(CullingCommandBrokering, ContextCallbacksReachTheStateWhileItLives)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    showItems(*tab, {"a", "b"}, {"a"});
    state.performCullingCommandOnSelection(rateThree);
    ASSERT_EQ(fixture.culling->calls.size(), 1u);
    auto context = fixture.culling->calls[0].context;

    EXPECT_FALSE(context.fullView.isPresented());
    EXPECT_FALSE(context.fullView.focusedRef());
    presentOn(*fixture.fullView, *tab, "b");
    EXPECT_TRUE(context.fullView.isPresented());
    EXPECT_EQ(context.fullView.focusedRef(), tabItem("b").cullable.ref);
    // Another current tab does not change what the full view is focused on.
    state.tabManager().addTab();
    EXPECT_EQ(context.fullView.focusedRef(), tabItem("b").cullable.ref);
    context.fullView.moveToNextItem();
    ASSERT_EQ(fixture.fullView->navigations.size(), 1u);
    EXPECT_EQ(fixture.fullView->navigations[0].offset, 1);
    EXPECT_TRUE(fixture.fullView->navigations[0].skipsSameItem);

    // Before the database is open the publication gets no store.
    context.scheduleVellosetPublish(tab);
    ASSERT_EQ(fixture.velloset->calls.size(), 1u);
    EXPECT_EQ(fixture.velloset->calls[0].tab, tab);
    EXPECT_FALSE(fixture.velloset->calls[0].hadStore);
    EXPECT_FALSE(fixture.velloset->calls[0].option);

    state.assignBinsEnabled(true);
    context.routeImmediateBinTransitions({tabItem("a")}, {tabItem("a")}, tab);
    ASSERT_EQ(fixture.bins->calls.size(), 1u);
    EXPECT_TRUE(fixture.bins->calls[0].binsEnabled);

    bool refreshed = false;
    context.refreshTab(tab, nullptr, [&] { refreshed = true; });
    EXPECT_TRUE(refreshed);
    ASSERT_EQ(fixture.sourceSessions->calls.size(), 1u);
    EXPECT_EQ(fixture.sourceSessions->calls[0].tab, tab);
}

TEST(CullingCommandBrokering, ContextCallbacksGoNeutralOnceTheStateIsGone)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    showItems(*tab, {"a"}, {"a"});
    presentOn(*fixture.fullView, *tab, "a");
    state.performCullingCommandOnSelection(rateThree);
    ASSERT_EQ(fixture.culling->calls.size(), 1u);
    auto context = fixture.culling->calls[0].context;
    fixture.destroyState();

    EXPECT_FALSE(context.fullView.isPresented());
    EXPECT_FALSE(context.fullView.focusedRef());
    context.fullView.moveToNextItem();
    context.scheduleVellosetPublish(tab);
    context.routeImmediateBinTransitions({}, {}, tab);
    bool completed = false;
    context.refreshTab(tab, nullptr, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(fixture.fullView->navigations.empty());
    EXPECT_TRUE(fixture.velloset->calls.empty());
    EXPECT_TRUE(fixture.bins->calls.empty());
    EXPECT_TRUE(fixture.sourceSessions->calls.empty());
}

TEST(CullingCommandBrokering, RefreshTabReconcilesOnlyTheFullViewsTab)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    const auto other = state.tabManager().addTab();
    fixture.sourceSessions->holdsCompletion = true;
    bool completed = false;
    state.refreshTab(tab, nullptr, [&] { completed = true; });
    ASSERT_EQ(fixture.sourceSessions->calls.size(), 1u);
    EXPECT_FALSE(completed);
    auto call = fixture.sourceSessions->calls[0];

    // Not shown: nothing to reconcile.
    call.reconcilePresentedFullView(tab);
    EXPECT_TRUE(fixture.fullView->reconciledTabs.empty());
    presentOn(*fixture.fullView, *tab, "a");
    call.reconcilePresentedFullView(other);
    EXPECT_TRUE(fixture.fullView->reconciledTabs.empty());
    call.reconcilePresentedFullView(tab);
    EXPECT_EQ(fixture.fullView->reconciledTabs, (AppState::Tabs{tab}));

    call.scheduleVellosetPublish(tab);
    EXPECT_EQ(fixture.velloset->calls.size(), 1u);
    call.completion();
    EXPECT_TRUE(completed);
}
