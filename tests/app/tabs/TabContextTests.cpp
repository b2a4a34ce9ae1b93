#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::names;
using vantrel::test::showItems;
using vantrel::test::tabItem;

TEST(TabContext, NewTabDefaults)
{
    const auto tab = TabContext::create();
    EXPECT_FALSE(tab->sourceSelection());
    EXPECT_FALSE(tab->sourceContext());
    EXPECT_TRUE(tab->connectionState().isConnected());
    EXPECT_EQ(tab->browserViewMode(), BrowserViewMode::grid);
    EXPECT_EQ(tab->gridGroupingKey(), GridGroupingKey::none);
    EXPECT_FALSE(tab->cullableQuery().narrowingRefs);
    EXPECT_EQ(tab->pendingBinAssignmentVersion(), 0);
    EXPECT_FALSE(tab->focusedSnapshot());
}

TEST(TabContext, ReplacingTheQueryBumpsTheGenerationOnlyWhenItChanges)
{
    const auto tab = TabContext::create();
    const quint64 generation = tab->browserStore().reconciliationGeneration();
    QSignalSpy changed(tab.get(), &TabContext::cullableQueryChanged);
    EXPECT_EQ(tab->replaceCullableQuery(tab->cullableQuery().filter, tab->cullableQuery().sort, std::nullopt), nullptr);
    EXPECT_EQ(tab->browserStore().reconciliationGeneration(), generation);

    std::unordered_set<kestrum::CullableRef> narrowing{tabItem("a").cullable.ref};
    EXPECT_EQ(tab->replaceCullableQuery(tab->cullableQuery().filter, tab->cullableQuery().sort, narrowing),
              &tab->browserStore());
    EXPECT_EQ(tab->browserStore().reconciliationGeneration(), generation + 1);
    // replaceCullableQuery stores silently; the observable setter notifies.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_NE(tab->setCullableQuery(tab->cullableQuery().filter, tab->cullableQuery().sort, std::nullopt), nullptr);
    EXPECT_EQ(changed.count(), 1);
}

TEST(TabContext, ANewSessionObjectClearsItemFailures)
{
    const auto tab = TabContext::create();
    tab->setItemOperationFailureMessages({{"a", "failed"}, {"b", "failed"}});
    tab->clearItemOperationFailureMessages({tabItem("a").cullable.ref});
    EXPECT_EQ(tab->itemOperationFailureMessages().keys(), QList<QString>{"b"});

    const quint64 generation = tab->browserStore().reconciliationGeneration();
    QSignalSpy sessions(tab.get(), &TabContext::mediaSessionChanged);
    tab->setMediaSession(nullptr);
    EXPECT_EQ(sessions.count(), 1);
    EXPECT_EQ(tab->itemOperationFailureMessages().size(), 1);
    EXPECT_EQ(tab->browserStore().reconciliationGeneration(), generation);
}

TEST(TabContext, SettersNotifyOnlyOnChange)
{
    const auto tab = TabContext::create();
    QSignalSpy failure(tab.get(), &TabContext::readFailureMessageChanged);
    tab->setReadFailureMessage(QStringLiteral("gone"));
    tab->setReadFailureMessage(QStringLiteral("gone"));
    EXPECT_EQ(failure.count(), 1);
    QSignalSpy representation(tab.get(), &TabContext::fullViewRepresentationIDChanged);
    tab->setFullViewRepresentationID(std::nullopt);
    tab->setFullViewRepresentationID(QStringLiteral("a"));
    EXPECT_EQ(representation.count(), 1);
    QSignalSpy version(tab.get(), &TabContext::pendingBinAssignmentVersionChanged);
    tab->incrementPendingBinAssignmentVersion();
    tab->incrementPendingBinAssignmentVersion();
    EXPECT_EQ(version.count(), 2);
}

TEST(TabContext, ViewSettingsDecideStacksAndRepresentations)
{
    struct Case {
        BrowserViewMode mode;
        bool separates;
        GridGroupingKey key;
        bool separate;
        bool stacking;
        bool stacks;
    };
    const Case cases[] = {
        {BrowserViewMode::grid, false, GridGroupingKey::none, false, true, true},
        {BrowserViewMode::grid, true, GridGroupingKey::none, true, false, false},
        {BrowserViewMode::list, true, GridGroupingKey::none, false, false, false},
        {BrowserViewMode::grid, false, GridGroupingKey::day, false, true, false},
        {BrowserViewMode::grid, false, GridGroupingKey::visualSimilarity, false, false, false},
        {BrowserViewMode::grid, false, GridGroupingKey::stack, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << kestrum::toString(c.mode).toStdString() << c.separates
                                        << kestrum::toString(c.key).toStdString());
        TabContext::Options options;
        options.browserViewMode = c.mode;
        options.separatesRAWAndNonRAW = c.separates;
        options.gridGroupingKey = c.key;
        const auto tab = TabContext::create(options);
        EXPECT_EQ(tab->showsSeparateRepresentations(), c.separate);
        EXPECT_EQ(tab->allowsStacking(), c.stacking);
        EXPECT_EQ(tab->displaysStacks(), c.stacks);
        EXPECT_FALSE(tab->isVisualSimilarityGroupingPending());
    }
}

TEST(TabContext, GridRemovalOrderFollowsTheDisplay)
{
    const auto tab = TabContext::create();
    showItems(*tab, {"a", "b", "c"}, {"b"});
    ASSERT_TRUE(tab->focusedSnapshot());
    EXPECT_EQ(tab->focusedSnapshot()->cullable.ref.rawValue, "b");
    tab->prepareGridRemoval({tabItem("c").cullable.ref, tabItem("a").cullable.ref});
    ASSERT_TRUE(tab->pendingGridRemovalOrder());
    const auto snapshot = tab->browserStore().snapshot();
    EXPECT_EQ(*tab->pendingGridRemovalOrder(),
              (std::vector<BrowserItemID>{snapshot->itemIDs()[0], snapshot->itemIDs()[2]}));
}
