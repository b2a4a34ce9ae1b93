#include "app/browser/BrowserStore.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::names;
using vantrel::test::tabItem;

TEST(BrowserStore, PublishingKeepsIdsNumbersTheItemsAndCarriesTheSelection)
{
    BrowserStore store;
    QSignalSpy published(&store, &BrowserStore::snapshotChanged);
    store.publish({tabItem("a"), tabItem("b"), tabItem("c")});
    const auto first = store.snapshot();
    EXPECT_EQ(first->version(), 1);
    EXPECT_EQ(first->imageNumbersByRef().value(tabItem("c").cullable.ref), 3);
    store.setSelection({first->itemIDs()[2], first->itemIDs()[0]}, first->itemIDs()[2]);
    EXPECT_EQ(names(store.selectedSnapshotsCache()), (QStringList{"a", "c"}));
    EXPECT_EQ(store.snapshot()->version(), 1);
    EXPECT_NE(store.snapshot()->id(), first->id());

    // "a" leaves: its id leaves the selection, the others keep theirs.
    store.publish({tabItem("c"), tabItem("b")});
    const auto second = store.snapshot();
    EXPECT_EQ(second->version(), 2);
    EXPECT_EQ(second->itemIDs()[0], first->itemIDs()[2]);
    EXPECT_EQ(names(store.selectedSnapshotsCache()), (QStringList{"c"}));
    EXPECT_EQ(second->imageNumbersByRef().value(tabItem("c").cullable.ref), 1);
    EXPECT_EQ(published.count(), 3);

    // The same selection again publishes nothing.
    store.setSelection(second->selection().itemIDs, second->selection().anchorID);
    EXPECT_EQ(published.count(), 3);
}
