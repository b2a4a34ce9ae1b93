#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <limits>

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
    EXPECT_EQ(tab->filterPresetPreviewMode(), FilterPresetPreviewMode::dimNonMatches);
    EXPECT_EQ(tab->autoStackTimeGap(), 2.0);
    EXPECT_EQ(tab->autoStackMinimumSize(), 2);
    EXPECT_EQ(tab->lastProjectedSort(), tab->cullableQuery().sort);
    EXPECT_EQ(tab->statistics(), kestrum::MediaStatistics{});
    EXPECT_FALSE(tab->hydrationProgress());
    EXPECT_FALSE(tab->sourceIconName());
    EXPECT_EQ(tab->browserStore().reconciliationGeneration(), 0u);
}

TEST(TabContext, TheCreatorsSortIsTheLastProjectedSort)
{
    TabContext::Options options;
    options.sort.key = kestrum::SortKey::fileName;
    options.sort.order = kestrum::SortOrder::descending;
    const auto tab = TabContext::create(options);
    EXPECT_EQ(tab->cullableQuery().sort, options.sort);
    EXPECT_EQ(tab->lastProjectedSort(), options.sort);
}

TEST(TabContext, ScrollOffsetNotifiesForEveryNotANumber)
{
    const auto tab = TabContext::create();
    QSignalSpy offset(tab.get(), &TabContext::savedGridScrollOffsetChanged);
    tab->setSavedGridScrollOffset(0);
    EXPECT_EQ(offset.count(), 0);
    tab->setSavedGridScrollOffset(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(offset.count(), 1);
    tab->setSavedGridScrollOffset(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(offset.count(), 2);
}

TEST(TabContext, CountersAndInPlaceChangesAlwaysNotify)
{
    const auto tab = TabContext::create();
    QSignalSpy fullView(tab.get(), &TabContext::fullViewSnapshotVersionChanged);
    QSignalSpy scroll(tab.get(), &TabContext::browserScrollResetIDChanged);
    QSignalSpy stacks(tab.get(), &TabContext::stackDisplayStateChanged);
    QSignalSpy query(tab.get(), &TabContext::cullableQueryChanged);
    QSignalSpy velloset(tab.get(), &TabContext::vellosetContentDidChangeChanged);
    tab->incrementFullViewSnapshotVersion();
    tab->incrementBrowserScrollResetID();
    tab->modifyStackDisplayState([](kestrum::StackDisplayState&) {});
    EXPECT_EQ(tab->modifyCullableQuery([](kestrum::CullableQuery&) {}), nullptr);
    tab->setVellosetContentDidChange(nullptr);
    EXPECT_EQ(tab->fullViewSnapshotVersion(), 1);
    EXPECT_EQ(tab->browserScrollResetID(), 1);
    for (QSignalSpy* spy : {&fullView, &scroll, &stacks, &query, &velloset})
        EXPECT_EQ(spy->count(), 1);
    // Handles compare by identity: the same task notifies once.
    QSignalSpy tasks(tab.get(), &TabContext::queryResolutionTaskChanged);
    const TabTaskHandle task = TabTask::make();
    tab->setQueryResolutionTask(task);
    tab->setQueryResolutionTask(task);
    tab->setQueryResolutionTask(TabTask::make());
    EXPECT_EQ(tasks.count(), 2);
    EXPECT_FALSE(task->isCancelled()) << "replacing a handle cancels nothing";
}

TEST(TabContext, SourceIconFollowsTheKindOfSource)
{
    struct Case {
        const char* name;
        std::optional<MediaSourceSelection> selection;
        std::optional<QString> icon;
    };
    const auto folder = [](const QString& id) {
        return MediaSourceSelection{
            id, QStringLiteral("Shoot"), QStringLiteral("/tmp"),
            MediaSourceSelection::Filesystem{QUrl::fromLocalFile(QStringLiteral("/tmp")), nullptr, false}};
    };
    const Case cases[] = {
        {"none", std::nullopt, std::nullopt},
        {"folder", folder(QStringLiteral("filesystem:/tmp:recursive=false")), QStringLiteral("Icon-Folder")},
        {"network location on a local path", folder(QStringLiteral("network:ABC:/tmp")), QStringLiteral("Icon-NAS")},
        {"photos", MediaSourceSelection{QStringLiteral("photos"), {}, {}, MediaSourceSelection::ApplePhotos{}},
         QStringLiteral("Icon-ApplePhotos")},
        {"camera", MediaSourceSelection{QStringLiteral("camera"), {}, {}, MediaSourceSelection::Camera{}},
         std::nullopt},
        {"ftp", MediaSourceSelection{QStringLiteral("ftp"), {}, {}, MediaSourceSelection::FTP{}},
         QStringLiteral("Icon-FTP")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabContext::Options options;
        options.sourceSelection = c.selection;
        EXPECT_EQ(TabContext::create(options)->sourceIconName(), c.icon);
    }
}

TEST(TabContext, ViewOptionHooks)
{
    const auto tab = TabContext::create();
    showItems(*tab, {"a"});
    QSignalSpy published(&tab->browserStore(), &BrowserStore::snapshotChanged);
    // RAW separation re-projects only in grid mode.
    tab->setBrowserViewMode(BrowserViewMode::list);
    EXPECT_EQ(published.count(), 1);
    tab->setSeparatesRAWAndNonRAW(true);
    EXPECT_EQ(published.count(), 1);
    tab->setBrowserViewMode(BrowserViewMode::grid);
    tab->setSeparatesRAWAndNonRAW(false);
    EXPECT_EQ(published.count(), 3);

    // Switching to list ends a custom order; switching back keeps it off.
    tab->setIsCustomOrderActive(true);
    tab->setBrowserViewMode(BrowserViewMode::list);
    EXPECT_FALSE(tab->isCustomOrderActive());
    tab->setBrowserViewMode(BrowserViewMode::grid);
    EXPECT_FALSE(tab->isCustomOrderActive());

    // Grouping: an equal key does nothing; leaving similarity drops the result.
    const int before = int(published.count());
    tab->setGridGroupingKey(GridGroupingKey::none);
    EXPECT_EQ(published.count(), before);
    tab->setGridGroupingKey(GridGroupingKey::visualSimilarity);
    tab->setVisualSimilarityResult(kestrum::VisualSimilarityGroupingResult{});
    tab->setGridGroupingKey(GridGroupingKey::day);
    EXPECT_FALSE(tab->visualSimilarityResult());
    tab->setVisualSimilarityResult(kestrum::VisualSimilarityGroupingResult{});
    tab->setGridGroupingKey(GridGroupingKey::visualSimilarity);
    EXPECT_TRUE(tab->visualSimilarityResult());
    EXPECT_EQ(published.count(), before + 3);

    tab->setFilterPresetPreviewMode(FilterPresetPreviewMode::dimNonMatches);
    EXPECT_EQ(published.count(), before + 3);
    tab->setFilterPresetPreviewMode(FilterPresetPreviewMode::showMatchesOnly);
    EXPECT_EQ(published.count(), before + 4);
}

TEST(TabContext, FilterPresetPreviewModeTitles)
{
    EXPECT_EQ(filterPresetPreviewModeTitle(FilterPresetPreviewMode::off), QStringLiteral("Off"));
    EXPECT_EQ(filterPresetPreviewModeTitle(FilterPresetPreviewMode::dimNonMatches), QStringLiteral("Dim Non-Matches"));
    EXPECT_EQ(filterPresetPreviewModeTitle(FilterPresetPreviewMode::showMatchesOnly),
              QStringLiteral("Show Matches Only"));
    EXPECT_EQ(int(FilterPresetPreviewMode::showMatchesOnly), 2);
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

TEST(TabContext, GridRemovalOrderKeepsTheWholeDisplayOrder)
{
    const auto tab = TabContext::create();
    showItems(*tab, {"a", "b", "c"}, {"b"});
    ASSERT_TRUE(tab->focusedSnapshot());
    EXPECT_EQ(tab->focusedSnapshot()->cullable.ref.rawValue, "b");
    tab->recordGridRemovalOrder({tabItem("x").cullable.ref});
    EXPECT_FALSE(tab->pendingGridRemovalOrder()) << "no shown item leaves";
    tab->recordGridRemovalOrder({tabItem("c").cullable.ref});
    ASSERT_TRUE(tab->pendingGridRemovalOrder());
    EXPECT_EQ(*tab->pendingGridRemovalOrder(), tab->browserStore().snapshot()->browserItemIDs());

    // The next publication consumes it: "c" leaves and the selection stays.
    showItems(*tab, {"a", "b"});
    EXPECT_FALSE(tab->pendingGridRemovalOrder());
    EXPECT_EQ(tab->focusedSnapshot()->cullable.ref.rawValue, "b");
}
