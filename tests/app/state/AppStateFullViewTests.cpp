#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/TabItems.h"

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;
using vantrel::test::names;
using vantrel::test::showItems;
using vantrel::test::tabItem;

namespace {

void presentOn(test::FakeFullViewController& fullView, const TabContext& tab, const std::optional<QString>& focused,
               const std::optional<QString>& presentationID = std::nullopt)
{
    std::optional<kestrum::CullableRef> ref;
    if (focused)
        ref = tabItem(*focused).cullable.ref;
    fullView.setScope(FullViewScope{tab.id(), ref, presentationID});
    fullView.setPresented(true);
}

} // namespace

TEST(FullViewSelectionContext, TargetsFollowTheFullViewOrTheSelection)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    showItems(*tab, {"a", "b", "c"}, {"c", "a"});

    auto context = state.makeCullingSelectionContext();
    EXPECT_EQ(context.tab, tab);
    EXPECT_FALSE(context.isFullViewPresented);
    EXPECT_FALSE(context.fullViewFocusedSnapshot);
    // The selection in display order, not in the order it was made.
    EXPECT_EQ(names(CullingSelectionCoordinator::targets(context)), (QStringList{"a", "c"}));

    presentOn(*fixture.fullView, *tab, QStringLiteral("b"));
    context = state.makeCullingSelectionContext();
    EXPECT_TRUE(context.isFullViewPresented);
    EXPECT_EQ(names(CullingSelectionCoordinator::targets(context)), (QStringList{"b"}));

    // A presented full view without a focused item gives nothing to act on.
    presentOn(*fixture.fullView, *tab, std::nullopt);
    context = state.makeCullingSelectionContext();
    EXPECT_FALSE(context.fullViewFocusedSnapshot);
    EXPECT_TRUE(CullingSelectionCoordinator::targets(context).empty());
}

TEST(FullViewSelectionContext, FocusedItemComesFromTheScopesTabEvenWhenAnotherIsCurrent)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto first = state.tabManager().currentTab();
    showItems(*first, {"a", "b"});
    const auto second = state.tabManager().addTab();
    showItems(*second, {"x"}, {"x"});
    presentOn(*fixture.fullView, *first, QStringLiteral("b"));
    const auto context = state.makeCullingSelectionContext();
    EXPECT_EQ(context.tab, second);
    ASSERT_TRUE(context.fullViewFocusedSnapshot);
    EXPECT_EQ(context.fullViewFocusedSnapshot->cullable.ref.rawValue, "b");
}

TEST(FullViewNavigation, WaitsForTheIPTCGuardAndUsesTheTabCurrentWhenItRuns)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto first = state.tabManager().currentTab();
    std::vector<std::function<void()>> held;
    state.setIPTCNavigationHandler([&](std::function<void()> proceed) {
        held.push_back(std::move(proceed));
        return true;
    });
    state.navigateFullView(1, false);
    state.navigateFullView(-1, true);
    EXPECT_TRUE(fixture.fullView->navigations.empty());
    ASSERT_EQ(held.size(), 2u);

    const auto second = state.tabManager().addTab();
    held[1]();
    ASSERT_EQ(fixture.fullView->navigations.size(), 1u);
    EXPECT_EQ(fixture.fullView->navigations[0].offset, -1);
    EXPECT_TRUE(fixture.fullView->navigations[0].skipsSameItem);
    EXPECT_EQ(fixture.fullView->navigations[0].tab, second);
    EXPECT_NE(first, second);

    // Without a handler the move happens at once.
    state.setIPTCNavigationHandler({});
    state.navigateFullView(1, false);
    EXPECT_EQ(fixture.fullView->navigations.size(), 2u);
}

TEST(FullViewNavigation, AMoveRemembersTheRepresentationOnlyForTheScopesTab)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    showItems(*tab, {"a"});
    bool moved = false;
    state.performFullViewMove([&] {
        moved = true;
        presentOn(*fixture.fullView, *tab, QStringLiteral("a"), QStringLiteral("a#raw"));
    });
    EXPECT_TRUE(moved);
    EXPECT_EQ(tab->fullViewRepresentationID(), "a#raw");

    // The full view now shows another tab's scope: the current tab keeps
    // what it remembered.
    const auto other = TabContext::create();
    state.performFullViewMove([&] { presentOn(*fixture.fullView, *other, QStringLiteral("z"), QStringLiteral("z")); });
    EXPECT_EQ(tab->fullViewRepresentationID(), "a#raw");

    // A scope without a focused presentation clears it.
    state.performFullViewMove([&] { presentOn(*fixture.fullView, *tab, QStringLiteral("a")); });
    EXPECT_FALSE(tab->fullViewRepresentationID());
}

TEST(FullViewNavigation, ImageSourceToggleAndDismissForwardToTheController)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    showItems(*tab, {"a"});
    presentOn(*fixture.fullView, *tab, QStringLiteral("a"));
    EXPECT_TRUE(state.toggleFullViewImageSource());
    ASSERT_EQ(fixture.fullView->toggledImageSources.size(), 1u);
    ASSERT_TRUE(fixture.fullView->toggledImageSources[0].focused);
    EXPECT_EQ(fixture.fullView->toggledImageSources[0].focused->cullable.ref.rawValue, "a");

    const qint64 requests = state.gridFocusRequestID();
    state.dismissFullView();
    EXPECT_FALSE(fixture.fullView->isPresented());
    EXPECT_EQ(state.gridFocusRequestID(), requests + 1);
}
