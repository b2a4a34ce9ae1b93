#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/Kestrum/stacks/StackTestItems.h"
#include "tests/app/support/FolderTab.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::names;
using vantrel::test::showItems;
using vantrel::test::tabItem;

namespace {

kestrum::CullableRef itemRef(const QString& name)
{
    return tabItem(name).cullable.ref;
}

// Shows `shown` as the query's result over the loaded items `loaded`.
void showQueryResult(TabContext& tab, const QStringList& loaded, const QStringList& shown)
{
    std::vector<kestrum::SessionCullable> all;
    for (const QString& name : loaded)
        all.push_back(tabItem(name));
    std::vector<kestrum::SessionCullable> projected;
    for (const QString& name : shown)
        projected.push_back(tabItem(name));
    tab.replaceSourceSnapshots(all, projected, {}, std::nullopt);
}

} // namespace

TEST(TabContextReset, ClosingTheLastTabEmptiesItInPlace)
{
    test::FolderTab shown({"a.jpg", "b.jpg"});
    TabContext& tab = *shown.tab;
    const TabTaskHandle hydration = TabTask::make();
    tab.setHydrationTask(hydration);
    tab.setHydrationProgress(HydrationProgress{QStringLiteral("Loading metadata"), 1, 2});
    const QUuid write = tab.beginBulkMetadataWrite({shown.ref("a.jpg")});
    Q_UNUSED(write);
    tab.setPendingRotation(kestrum::EXIFData::Orientation::rotate90CW, shown.ref("a.jpg"));
    tab.setGridGroupingKey(GridGroupingKey::day);
    kestrum::CullableSortDescriptor sort = tab.cullableQuery().sort;
    sort.order =
        sort.order == kestrum::SortOrder::ascending ? kestrum::SortOrder::descending : kestrum::SortOrder::ascending;
    tab.setCullableQuery(tab.cullableQuery().filter, sort,
                         std::unordered_set<kestrum::CullableRef>{shown.ref("a.jpg")});
    tab.beginCustomOrder();
    tab.showClientSelectionPreview({shown.ref("a.jpg").rawValue}, {shown.ref("a.jpg").rawValue}, true);
    tab.selectRawRefs({shown.ref("a.jpg").rawValue}, shown.ref("a.jpg").rawValue);
    const TabContext* const address = &tab;

    kestrum::CullableSortDescriptor defaultSort;
    defaultSort.order = kestrum::SortOrder::descending;
    tab.resetToEmptyTab(defaultSort);

    EXPECT_EQ(&*shown.tab, address) << "the same tab object";
    EXPECT_TRUE(hydration->isCancelled());
    EXPECT_FALSE(tab.hydrationTask());
    EXPECT_FALSE(tab.hydrationProgress()) << "the progress disappears";
    EXPECT_FALSE(tab.isWritingBulkMetadata());
    EXPECT_FALSE(tab.sourceSelection());
    EXPECT_FALSE(tab.sourceContext());
    EXPECT_FALSE(tab.mediaSession());
    EXPECT_TRUE(tab.browserStore().sourceSnapshots().empty());
    EXPECT_TRUE(tab.browserStore().projectedSnapshots().empty());
    EXPECT_TRUE(tab.browserStore().snapshot()->snapshots().empty());
    EXPECT_TRUE(tab.browserStore().snapshot()->selection().itemIDs.isEmpty());
    EXPECT_TRUE(tab.pendingRotations().isEmpty());
    EXPECT_EQ(tab.cullableQuery().sort, defaultSort) << "the default sort";
    EXPECT_FALSE(tab.cullableQuery().narrowingRefs);
    EXPECT_EQ(tab.gridGroupingKey(), GridGroupingKey::none);
    EXPECT_FALSE(tab.isCustomOrderActive());
    EXPECT_TRUE(tab.customOrderPositions().isEmpty());
    EXPECT_FALSE(tab.sortBeforeCustomOrder());
    EXPECT_FALSE(tab.isClientSelectionPreviewActive());
    EXPECT_TRUE(tab.clientSelectionReferenceRefs().isEmpty());
    EXPECT_EQ(tab.statistics(), kestrum::MediaStatistics{});
    EXPECT_TRUE(tab.connectionState().isConnected());
    EXPECT_FALSE(tab.lastProjectedSort());
}

TEST(TabContextReset, ANewSourceKeepsTheQueryButNothingOfTheOldSource)
{
    test::FolderTab shown({"a.jpg"});
    TabContext& tab = *shown.tab;
    tab.setIsIngestDestination(true);
    tab.setPendingBinAssignments(
        {{shown.ref("a.jpg"), PendingBinAssignment{QUuid::createUuid(), QUuid::createUuid()}}});
    tab.setCustomOrderPositions({{shown.ref("a.jpg").rawValue, 0}});
    tab.setIsCustomOrderActive(true);
    const auto query = tab.cullableQuery();
    const qint64 binVersion = tab.pendingBinAssignmentVersion();
    const qint64 fullViewVersion = tab.fullViewSnapshotVersion();

    tab.resetForNewSource();
    EXPECT_FALSE(tab.mediaSession());
    EXPECT_FALSE(tab.isIngestDestination());
    EXPECT_TRUE(tab.pendingBinAssignments().isEmpty());
    EXPECT_EQ(tab.pendingBinAssignmentVersion(), binVersion + 1);
    EXPECT_GT(tab.fullViewSnapshotVersion(), fullViewVersion);
    EXPECT_TRUE(tab.browserStore().sourceSnapshots().empty());
    EXPECT_FALSE(tab.isCustomOrderActive());
    EXPECT_TRUE(tab.sourceSelection()) << "the caller sets the next selection";
    EXPECT_EQ(tab.cullableQuery(), query);
}

TEST(TabContextReset, CustomOrderNumbersItemsAndRestoresTheSortItReplaced)
{
    const auto tab = TabContext::create();
    showQueryResult(*tab, {"a", "b", "c", "d"}, {"c", "a"});
    const auto sortBefore = tab->cullableQuery().sort;

    tab->beginCustomOrder();
    EXPECT_TRUE(tab->isCustomOrderActive());
    // Hidden items get places after the visible ones.
    EXPECT_EQ(tab->customOrderPositions(), (QHash<QString, qint64>{{"c", 0}, {"a", 1}, {"b", 2}, {"d", 3}}));
    tab->setCustomOrderPositions({{"a", 0}, {"c", 1}});
    tab->beginCustomOrder();
    EXPECT_EQ(tab->customOrderPositions(), (QHash<QString, qint64>{{"a", 0}, {"c", 1}})) << "a second begin keeps them";
    EXPECT_EQ(names(tab->visibleItemsInDisplayOrder()), (QStringList{"a", "c"}));

    // The user changes the sort while custom order is active.
    auto other = sortBefore;
    other.order =
        other.order == kestrum::SortOrder::ascending ? kestrum::SortOrder::descending : kestrum::SortOrder::ascending;
    tab->setCullableQuery(tab->cullableQuery().filter, other, std::nullopt);
    QSignalSpy query(tab.get(), &TabContext::cullableQueryChanged);
    tab->endCustomOrder();
    EXPECT_EQ(tab->cullableQuery().sort, sortBefore);
    EXPECT_EQ(query.count(), 1);
    EXPECT_FALSE(tab->isCustomOrderActive());
    EXPECT_TRUE(tab->customOrderPositions().isEmpty());
    EXPECT_FALSE(tab->sortBeforeCustomOrder());
}

TEST(TabContextReset, ARenameCarriesPerItemStateToTheNewRef)
{
    const auto tab = TabContext::create();
    showQueryResult(*tab, {"a", "b"}, {"a", "b"});
    tab->beginCustomOrder();
    tab->setPendingRotation(kestrum::EXIFData::Orientation::rotate180, itemRef("a"));
    tab->setFilterPresetMatchedRefs({"a"});
    tab->setAutoStackPreviewRefs({"a", "b"});
    tab->setClientSelectionReferenceRefs({"b", "a"});
    tab->setFileInfoHydrationRef(QStringLiteral("a"));
    tab->replaceCullableQuery(tab->cullableQuery().filter, tab->cullableQuery().sort,
                              std::unordered_set<kestrum::CullableRef>{itemRef("a"), itemRef("b")});
    const auto idBefore = tab->browserStore().itemIDForRef(itemRef("a"));
    const quint64 generation = tab->browserStore().reconciliationGeneration();

    const std::vector<kestrum::SessionCullable> items{tabItem("A"), tabItem("b")};
    tab->applyRenamedItems(items, items, {}, {{itemRef("a"), itemRef("A")}});

    EXPECT_GT(tab->browserStore().reconciliationGeneration(), generation);
    EXPECT_EQ(names(tab->browserStore().sourceSnapshots()), (QStringList{"A", "b"})) << "the old place";
    EXPECT_EQ(tab->pendingRotations().keys(), QList<kestrum::CullableRef>{itemRef("A")});
    EXPECT_EQ(tab->customOrderPositions(), (QHash<QString, qint64>{{"A", 0}, {"b", 1}}));
    EXPECT_EQ(tab->filterPresetMatchedRefs(), QSet<QString>{"A"});
    EXPECT_EQ(tab->autoStackPreviewRefs(), (QSet<QString>{"A", "b"}));
    EXPECT_EQ(tab->clientSelectionReferenceRefs(), (QStringList{"b", "A"}));
    EXPECT_EQ(tab->fileInfoHydrationRef(), QStringLiteral("A"));
    EXPECT_EQ(tab->cullableQuery().narrowingRefs,
              (std::unordered_set<kestrum::CullableRef>{itemRef("A"), itemRef("b")}));
    EXPECT_EQ(tab->browserStore().itemIDForRef(itemRef("A")), idBefore) << "the cell keeps its id";
    EXPECT_EQ(names(tab->browserStore().snapshot()->snapshots()), (QStringList{"A", "b"}));
}

TEST(TabContextReset, ARenameWithoutRenamesOnlyReplacesTheLists)
{
    const auto tab = TabContext::create();
    showQueryResult(*tab, {"a", "b"}, {"a", "b"});
    tab->setFilterPresetMatchedRefs({"a"});
    const std::vector<kestrum::SessionCullable> items{tabItem("b"), tabItem("c")};
    tab->applyRenamedItems(items, {tabItem("c")}, {}, {});
    EXPECT_EQ(names(tab->browserStore().sourceSnapshots()), (QStringList{"b", "c"}));
    EXPECT_EQ(names(tab->browserStore().snapshot()->snapshots()), QStringList{"c"});
    EXPECT_EQ(tab->filterPresetMatchedRefs(), QSet<QString>{"a"});
}

TEST(TabContextReset, ItemListsFollowPreviewsAndRepresentations)
{
    const auto tab = TabContext::create();
    showQueryResult(*tab, {"a", "b", "c"}, {"a", "b", "c"});
    EXPECT_EQ(tab->displayedItemCount(), 3);
    tab->setFilterPresetMatchedRefs({});
    tab->setIsFilterPresetPreviewActive(true);
    tab->setFilterPresetPreviewMode(FilterPresetPreviewMode::showMatchesOnly);
    EXPECT_TRUE(tab->visibleItemsInDisplayOrder().empty());
    tab->setFilterPresetPreviewMode(FilterPresetPreviewMode::dimNonMatches);
    EXPECT_EQ(names(tab->visibleItemsInDisplayOrder()), (QStringList{"a", "b", "c"}));

    // Items without complete details, seen through a watch-new-only tab
    // without narrowing: none.
    EXPECT_TRUE(tab->hasItemsWithIncompleteDetails());
    TabContext::Options options;
    options.sourceSelection = MediaSourceSelection{
        "ftp", "Server", "/",
        MediaSourceSelection::FTP{QUuid::createUuid(), "/", FTPSourceOpenMode::watchNewOnly, false}};
    const auto watching = TabContext::create(options);
    showQueryResult(*watching, {"a"}, {"a"});
    EXPECT_FALSE(watching->hasItemsWithIncompleteDetails());
}

TEST(TabContextReset, AnItemShownAsTwoCellsCountsOnce)
{
    auto pair = tabItem("pair");
    const kestrum::MediaEndpointID endpoint{QStringLiteral("test")};
    pair.cullable.assets = {
        kestrum::MediaAsset({endpoint, "pair.CR2"}, kestrum::MediaAssetKind::raw, "pair.CR2"),
        kestrum::MediaAsset({endpoint, "pair.JPG"}, kestrum::MediaAssetKind::processed, "pair.JPG")};
    const auto tab = TabContext::create();
    tab->replaceSourceSnapshots({pair, tabItem("single")}, {pair, tabItem("single")}, {}, std::nullopt);
    EXPECT_EQ(tab->displayedItemCount(), 2);
    tab->setSeparatesRAWAndNonRAW(true);
    ASSERT_EQ(tab->browserStore().snapshot()->presentations().size(), 3u);
    EXPECT_EQ(tab->displayedItemCount(), 2);
}
