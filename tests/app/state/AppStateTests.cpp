#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/workflow/WorkflowCoordinator.h"
#include "tests/app/support/AppStateFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantrel;
using vantrel::test::AppStateFixture;

TEST(AppState, StartsWithOneSelectedEmptyTabAndDefaultFlags)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    ASSERT_EQ(state.tabManager().tabs().size(), 1u);
    const auto tab = state.tabManager().currentTab();
    EXPECT_EQ(state.tabManager().selectedTabID(), tab->id());
    EXPECT_FALSE(tab->sourceSelection());
    EXPECT_FALSE(tab->mediaSession());
    EXPECT_FALSE(state.persistenceStore());
    EXPECT_FALSE(state.persistenceErrorMessage());
    EXPECT_FALSE(state.isGridZenMode());
    EXPECT_FALSE(state.binsEnabled());
    EXPECT_FALSE(state.isLoupeModeEnabled());
    EXPECT_EQ(state.gridFocusRequestID(), 0);
    EXPECT_EQ(state.windowWidth(), 1450.0);
    EXPECT_EQ(state.mainToolbarLeftWidth(), 0.0);
    EXPECT_FALSE(state.iptcNavigationHandler());
}

TEST(AppState, ReadsPersistedFlagsOnceAtConstruction)
{
    struct Case {
        const char* name;
        QVariant zen;
        QVariant bins;
        bool expectedZen;
        bool expectedBins;
    };
    const Case cases[] = {
        {"booleans", true, true, true, true},
        {"bins only", QVariant(), true, false, true},
        {"false values", false, false, false, false},
        {"integers convert", qlonglong(1), qlonglong(0), true, false},
        {"texts convert", QStringLiteral("YES"), QStringLiteral("no"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateFixture fixture;
        if (c.zen.isValid())
            fixture.preferences->setValue(AppState::gridZenModeKey, c.zen);
        if (c.bins.isValid())
            fixture.preferences->setValue(AppState::binsEnabledKey, c.bins);
        EXPECT_EQ(fixture.state().isGridZenMode(), c.expectedZen);
        EXPECT_EQ(fixture.state().binsEnabled(), c.expectedBins);
    }
}

TEST(AppState, PersistedFlagsWriteOnEveryAssignmentAndNotifyOnlyOnChange)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    QSignalSpy binsChanged(&state, &AppState::binsEnabledChanged);
    QSignalSpy preferenceWrites(fixture.preferences.get(), &kestrum::Preferences::valueChanged);

    // The same value is written again (the key appears) without notifying.
    state.assignBinsEnabled(false);
    EXPECT_EQ(binsChanged.count(), 0);
    ASSERT_TRUE(fixture.preferences->value(AppState::binsEnabledKey));
    EXPECT_EQ(fixture.preferences->value(AppState::binsEnabledKey)->toBool(), false);

    state.assignBinsEnabled(true);
    EXPECT_EQ(binsChanged.count(), 1);
    EXPECT_TRUE(fixture.preferences->boolValue(AppState::binsEnabledKey, false));

    QSignalSpy zenChanged(&state, &AppState::isGridZenModeChanged);
    state.setIsGridZenMode(true);
    state.setIsGridZenMode(true);
    EXPECT_EQ(zenChanged.count(), 1);
    EXPECT_TRUE(fixture.preferences->boolValue(AppState::gridZenModeKey, false));
    EXPECT_GE(preferenceWrites.count(), 2);
}

TEST(AppState, WidthsNotifyOnDifferenceAndAlwaysForNaN)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    QSignalSpy changed(&state, &AppState::mainToolbarLeftWidthChanged);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    state.setMainToolbarLeftWidth(0);
    EXPECT_EQ(changed.count(), 0);
    state.setMainToolbarLeftWidth(12.5);
    EXPECT_EQ(changed.count(), 1);
    state.setMainToolbarLeftWidth(nan);
    state.setMainToolbarLeftWidth(nan);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(std::isnan(state.mainToolbarLeftWidth()));

    QSignalSpy windowChanged(&state, &AppState::windowWidthChanged);
    state.setWindowWidth(1450.0);
    EXPECT_EQ(windowChanged.count(), 0);
}

TEST(AppState, GridFocusRequestsCountEveryRequestAndAcknowledgeOnlyTheLatest)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    QSignalSpy requests(&state, &AppState::gridFocusRequestIDChanged);
    QSignalSpy centring(&state, &AppState::centersGridSelectionOnFocusChanged);
    state.requestGridFocus(true);
    state.requestGridFocus(true);
    EXPECT_EQ(state.gridFocusRequestID(), 2);
    EXPECT_TRUE(state.centersGridSelectionOnFocus());
    EXPECT_EQ(requests.count(), 2);
    EXPECT_EQ(centring.count(), 1);

    // An outdated acknowledgement changes nothing; the latest one clears it.
    state.acknowledgeGridFocusRequest(1);
    EXPECT_TRUE(state.centersGridSelectionOnFocus());
    state.acknowledgeGridFocusRequest(2);
    EXPECT_FALSE(state.centersGridSelectionOnFocus());
    EXPECT_EQ(centring.count(), 2);
}

TEST(AppState, OptionalPropertiesNotifyAsTheirTypesSay)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    QSignalSpy errors(&state, &AppState::persistenceErrorMessageChanged);
    state.setPersistenceErrorMessage(std::nullopt);
    state.setPersistenceErrorMessage(QStringLiteral("failed"));
    state.setPersistenceErrorMessage(QStringLiteral("failed"));
    EXPECT_EQ(errors.count(), 1);

    QSignalSpy focus(&state, &AppState::iptcFocusRequestChanged);
    const IPTCFocusRequest request{QUuid::createUuid(), QStringLiteral("headline")};
    state.setIPTCFocusRequest(request);
    state.setIPTCFocusRequest(request);
    EXPECT_EQ(focus.count(), 1);

    // Handler slots notify on every assignment, even of an empty handler.
    QSignalSpy handlers(&state, &AppState::iptcApplyHandlerChanged);
    state.setIPTCApplyHandler({});
    state.setIPTCApplyHandler({});
    EXPECT_EQ(handlers.count(), 2);
}

TEST(AppState, WorkflowCoordinatorsAreDistinctAndShareTheActivityLog)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    EXPECT_NE(&state.workflowCoordinator(), &state.binRoutingCoordinator());
    ASSERT_TRUE(state.mediaActivityLog());
    EXPECT_EQ(state.workflowCoordinator().activityLog(), state.mediaActivityLog());
    EXPECT_EQ(state.binRoutingCoordinator().activityLog(), state.mediaActivityLog());
}
