#include "app/browser/BrowserStore.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::names;
using vantrel::test::tabItem;

namespace {

// Publishes these items as plain cells, as a re-projection does; answers
// whether the selection fell back to the first entry.
bool publishItems(BrowserStore& store, const QStringList& itemNames,
                  const std::vector<BrowserItemID>& previousOrder = {})
{
    std::vector<kestrum::StackDisplayItem> items;
    std::vector<MediaGridItemPresentation> cells;
    for (const QString& name : itemNames) {
        items.push_back(kestrum::StackDisplayItem{tabItem(name), std::nullopt, false, false, std::nullopt, 0});
        cells.push_back(MediaGridItemPresentation::fromDisplayItem(items.back(), qint64(cells.size()), std::nullopt,
                                                                   false, false, std::nullopt, std::nullopt));
    }
    return store.publishProjection(std::move(items), std::move(cells), GridGroupingKey::none,
                                   kestrum::SortOrder::ascending, std::nullopt, std::nullopt, true, previousOrder,
                                   std::nullopt);
}

} // namespace

TEST(BrowserStore, PublishingKeepsIdsNumbersTheItemsAndCarriesTheSelection)
{
    BrowserStore store;
    QSignalSpy published(&store, &BrowserStore::snapshotChanged);
    EXPECT_FALSE(publishItems(store, {"a", "b", "c"}));
    EXPECT_TRUE(store.snapshot()->selection().itemIDs.isEmpty()) << "an empty selection stays empty";
    const auto first = store.snapshot();
    EXPECT_EQ(first->version(), 1);
    EXPECT_EQ(first->imageNumbersByRef().value(tabItem("c").cullable.ref), 3);
    store.setSelection({first->browserItemIDs()[2], first->browserItemIDs()[0]}, first->browserItemIDs()[2]);
    EXPECT_EQ(names(store.selectedSnapshotsCache()), (QStringList{"a", "c"}));
    EXPECT_EQ(store.selectionAnchorRawRefCache(), QStringLiteral("c"));
    EXPECT_EQ(store.selectedRawRefsCache(), (QSet<QString>{"a", "c"}));
    EXPECT_EQ(store.snapshot()->version(), 1);
    EXPECT_NE(store.snapshot()->id(), first->id());

    // "a" leaves: its id leaves the selection, the others keep theirs.
    EXPECT_FALSE(publishItems(store, {"c", "b"}, first->browserItemIDs()));
    const auto second = store.snapshot();
    EXPECT_EQ(second->version(), 2);
    EXPECT_EQ(second->browserItemIDs()[0], first->browserItemIDs()[2]);
    EXPECT_EQ(names(store.selectedSnapshotsCache()), (QStringList{"c"}));
    EXPECT_EQ(second->imageNumbersByRef().value(tabItem("c").cullable.ref), 1);
    EXPECT_EQ(published.count(), 3);

    // The same selection again publishes nothing.
    store.setSelection(second->selection().itemIDs, second->selection().anchorID);
    EXPECT_EQ(published.count(), 3);
}

TEST(BrowserStore, ASelectionThatLeavesMovesToItsNeighbour)
{
    struct Case {
        const char* name;
        QStringList selected;
        QStringList after;
        QStringList expected;
        bool fellBack;
    };
    const Case cases[] = {
        {"the next survivor", {"b"}, {"a", "c", "d"}, {"c"}, false},
        {"the one before when none follows", {"d"}, {"a", "b", "c"}, {"c"}, false},
        {"survivors stay as they are", {"a", "b"}, {"a", "c"}, {"a"}, false},
        {"nothing left", {"a"}, {}, {}, false},
        {"no neighbour in the order seen: the first entry", {"a"}, {"e"}, {"e"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowserStore store;
        publishItems(store, {"a", "b", "c", "d"});
        const auto before = store.snapshot();
        QSet<BrowserItemID> ids;
        for (const QString& name : c.selected)
            ids.insert(*store.itemIDForRawRef(name));
        store.setSelection(ids, std::nullopt);
        EXPECT_EQ(publishItems(store, c.after, before->browserItemIDs()), c.fellBack);
        EXPECT_EQ(names(store.selectedSnapshotsCache()), c.expected);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(store.selectionAnchorRawRefCache(), c.expected.front());
        }
    }
}

TEST(BrowserStore, ItemListsKeepIdsOfItemsThatStay)
{
    BrowserStore store;
    store.replaceSourceSnapshots({tabItem("a"), tabItem("b")});
    const auto a = store.itemIDForRawRef("a");
    ASSERT_TRUE(a);
    EXPECT_TRUE(store.itemIDForRawRef("b"));
    store.replaceSourceSnapshots({tabItem("a"), tabItem("c")});
    EXPECT_EQ(store.itemIDForRawRef("a"), a);
    EXPECT_FALSE(store.itemIDForRawRef("b")) << "an item that left loses its id";

    // Projected versions replace the source's, new ones are appended.
    kestrum::SessionCullable changed = tabItem("a");
    changed.detailsAreComplete = true;
    store.setProjectedSnapshots({tabItem("d"), changed});
    EXPECT_TRUE(store.mergeProjectedSnapshots());
    EXPECT_EQ(names(store.sourceSnapshots()), (QStringList{"a", "c", "d"}));
    EXPECT_TRUE(store.sourceSnapshot(changed.cullable.ref)->detailsAreComplete);
    EXPECT_FALSE(store.mergeProjectedSnapshots());
}
