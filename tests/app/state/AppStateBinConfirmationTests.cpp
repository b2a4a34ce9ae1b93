#include "app/shell/AppPresentationState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

namespace {

// Gives the tab `count` pending assignments.
void addPendingAssignments(TabContext& tab, int count)
{
    QHash<kestrum::CullableRef, PendingBinAssignment> assignments;
    for (int index = 0; index < count; ++index)
        assignments.insert(test::tabItem(QStringLiteral("p%1").arg(index)).cullable.ref,
                           PendingBinAssignment{QUuid::createUuid(), QUuid::createUuid()});
    tab.setPendingBinAssignments(assignments);
}

std::optional<bool> ask(AppState& state, const std::optional<AppState::Tabs>& tabs, const QString& title)
{
    std::optional<bool> answer;
    state.confirmDiscardingPendingBinAssignments(tabs, title, [&](bool allowed) { answer = allowed; });
    return answer;
}

} // namespace

TEST(PendingBinAssignmentConfirmation, AsksNothingWithoutPendingAssignments)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.tabManager().addTab();
    EXPECT_EQ(ask(state, std::nullopt, QStringLiteral("Discard and Quit")), true);
    EXPECT_TRUE(fixture.alerts->requests.empty());
}

TEST(PendingBinAssignmentConfirmation, CountsAssignmentsAndAffectedTabs)
{
    struct Case {
        const char* name;
        std::vector<int> pendingPerTab;
        QString message;
        QString informative;
    };
    const Case cases[] = {
        {"one tab, one assignment",
         {1},
         "1 pending Bin assignment",
         "Review or discard the pending transfers before continuing."},
        {"one tab, several",
         {0, 4},
         "4 pending Bin assignments",
         "Review or discard the pending transfers before continuing."},
        {"three tabs, two affected",
         {5, 0, 1},
         "6 pending Bin assignments",
         "Pending transfers in 2 tabs will be discarded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateFixture fixture;
        AppState& state = fixture.state();
        for (size_t index = 1; index < c.pendingPerTab.size(); ++index)
            state.tabManager().addTab();
        for (size_t index = 0; index < c.pendingPerTab.size(); ++index)
            addPendingAssignments(*state.tabManager().tabs()[index], c.pendingPerTab[index]);
        fixture.alerts->script({2});
        EXPECT_EQ(ask(state, std::nullopt, QStringLiteral("Discard and Quit")), false);
        ASSERT_EQ(fixture.alerts->requests.size(), 1u);
        const AlertRequest& request = fixture.alerts->requests.front();
        EXPECT_EQ(request.message, c.message);
        EXPECT_EQ(request.informativeText, c.informative);
        EXPECT_EQ(request.style, AlertRequest::Style::warning);
        EXPECT_EQ(request.buttons, (QStringList{"Review Transfers", "Discard and Quit", "Cancel"}));
    }
}

TEST(PendingBinAssignmentConfirmation, ConfirmDiscardsAffectedTabsOnly)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.tabManager().addTab();
    state.tabManager().addTab();
    const auto tabs = state.tabManager().tabs();
    addPendingAssignments(*tabs[0], 2);
    addPendingAssignments(*tabs[2], 1);
    QSignalSpy firstChanged(tabs[0].get(), &TabContext::pendingBinAssignmentsChanged);
    fixture.alerts->script({1});
    EXPECT_EQ(ask(state, std::nullopt, QStringLiteral("Discard and Quit")), true);
    EXPECT_TRUE(tabs[0]->pendingBinAssignments().isEmpty());
    EXPECT_TRUE(tabs[2]->pendingBinAssignments().isEmpty());
    EXPECT_EQ(tabs[0]->pendingBinAssignmentVersion(), 1);
    EXPECT_EQ(tabs[1]->pendingBinAssignmentVersion(), 0);
    EXPECT_EQ(tabs[2]->pendingBinAssignmentVersion(), 1);
    EXPECT_EQ(firstChanged.count(), 1);
}

TEST(PendingBinAssignmentConfirmation, ReviewSelectsTheFirstAffectedTabAndRefuses)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.assignBinsEnabled(true);
    state.tabManager().addTab();
    state.tabManager().addTab();
    const auto tabs = state.tabManager().tabs();
    addPendingAssignments(*tabs[1], 1);
    addPendingAssignments(*tabs[2], 1);
    ASSERT_EQ(state.tabManager().currentTab(), tabs[2]);
    fixture.alerts->script({0});
    EXPECT_EQ(ask(state, std::nullopt, QStringLiteral("Discard and Quit")), false);
    EXPECT_EQ(state.tabManager().currentTab(), tabs[1]);
    EXPECT_EQ(state.presentationState().binTransferReviewRequestID(), 1);
    EXPECT_EQ(fixture.mainWindowBroughtToFront, 1);
    EXPECT_EQ(tabs[1]->pendingBinAssignments().size(), 1);
}

TEST(PendingBinAssignmentConfirmation, CancelOrDismissChangesNothing)
{
    for (int answer : {2, -1}) {
        SCOPED_TRACE(answer);
        AppStateFixture fixture;
        AppState& state = fixture.state();
        const auto tab = state.tabManager().currentTab();
        addPendingAssignments(*tab, 3);
        fixture.alerts->script({answer});
        EXPECT_EQ(ask(state, std::nullopt, QStringLiteral("Discard and Quit")), false);
        EXPECT_EQ(tab->pendingBinAssignments().size(), 3);
        EXPECT_EQ(tab->pendingBinAssignmentVersion(), 0);
        EXPECT_EQ(state.tabManager().tabs().size(), 1u);
    }
}

TEST(PendingBinAssignmentConfirmation, ClosingATabAsksOnlyForThatTab)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto first = state.tabManager().currentTab();
    const auto second = state.tabManager().addTab();
    addPendingAssignments(*first, 2);

    // Without pending assignments the tab closes without a dialog.
    state.tabManager().closeTab(second);
    EXPECT_TRUE(fixture.alerts->requests.empty());
    EXPECT_EQ(state.tabManager().tabs().size(), 1u);

    const auto third = state.tabManager().addTab();
    fixture.alerts->script({2, 1});
    state.tabManager().closeTab(first);
    ASSERT_EQ(fixture.alerts->requests.size(), 1u);
    EXPECT_EQ(fixture.alerts->requests[0].buttons.at(1), "Discard and Close");
    EXPECT_EQ(state.tabManager().tabs().size(), 2u);

    state.tabManager().closeTab(first);
    EXPECT_EQ(state.tabManager().tabs(), (AppState::Tabs{third}));
}

TEST(PendingBinAssignmentConfirmation, TabCloseHookAllowsEveryCloseOnceTheStateIsGone)
{
    AppStateFixture fixture;
    TabManager::ShouldCloseTab hook = fixture.state().tabManager().shouldCloseTab();
    const auto tab = fixture.state().tabManager().currentTab();
    addPendingAssignments(*tab, 1);
    fixture.destroyState();
    std::optional<bool> allowed;
    hook(tab, [&](bool answer) { allowed = answer; });
    EXPECT_EQ(allowed, true);
    EXPECT_TRUE(fixture.alerts->requests.empty());
}

TEST(PendingBinAssignmentConfirmation, TurningBinsOffAsksAndTurningThemOnNever)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    addPendingAssignments(*state.tabManager().currentTab(), 1);
    state.setBinsEnabled(true);
    EXPECT_TRUE(state.binsEnabled());
    EXPECT_TRUE(fixture.alerts->requests.empty());

    fixture.alerts->script({2});
    state.setBinsEnabled(false);
    EXPECT_TRUE(state.binsEnabled());
    ASSERT_EQ(fixture.alerts->requests.size(), 1u);
    EXPECT_EQ(fixture.alerts->requests[0].buttons.at(1), "Discard and Disable Bins");

    fixture.alerts->script({1});
    state.setBinsEnabled(false);
    EXPECT_FALSE(state.binsEnabled());
    EXPECT_FALSE(fixture.preferences->boolValue(AppState::binsEnabledKey, true));
}

TEST(PendingBinAssignmentConfirmation, BinsStayOnWhileRoutingRuns)
{
    AppStateFixture fixture;
    auto routing = std::make_shared<test::FakeWorkflowCoordinator>(nullptr);
    routing->running = true;
    fixture.dependencies.binRoutingCoordinator = routing;
    fixture.preferences->setValue(AppState::binsEnabledKey, true);
    AppState& state = fixture.state();
    addPendingAssignments(*state.tabManager().currentTab(), 1);
    state.setBinsEnabled(false);
    EXPECT_TRUE(state.binsEnabled());
    EXPECT_TRUE(fixture.alerts->requests.empty());
}
