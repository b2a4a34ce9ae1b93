#include "app/browser/BrowserProjection.h"
#include "app/browser/BrowserStore.h"
#include "tests/Kestrum/stacks/StackTestItems.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::names;
using vantrel::test::tabItem;

namespace {

// Publishes these items as the projection shows them; answers whether the
// selection fell back to the first entry.
bool publishItems(BrowserStore& store, const std::vector<kestrum::SessionCullable>& items, bool structureChanged = true,
                  const std::vector<BrowserItemID>& previousOrder = {},
                  std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs = std::nullopt,
                  bool separatesRAWAndNonRAW = false)
{
    BrowserProjectionInput input;
    input.projectedSnapshots = items;
    input.separatesRAWAndNonRAW = separatesRAWAndNonRAW;
    BrowserProjection projection = BrowserProjection::project(input);
    return store.publishProjection(std::move(projection.displayItems), std::move(projection.presentations),
                                   GridGroupingKey::none, kestrum::SortOrder::ascending, std::nullopt,
                                   std::move(changedRefs), structureChanged, previousOrder, std::nullopt);
}

bool publishNames(BrowserStore& store, const QStringList& itemNames,
                  const std::vector<BrowserItemID>& previousOrder = {})
{
    std::vector<kestrum::SessionCullable> items;
    for (const QString& name : itemNames)
        items.push_back(tabItem(name));
    return publishItems(store, items, true, previousOrder);
}

void selectNames(BrowserStore& store, const QStringList& selected, const std::optional<QString>& anchor = {})
{
    store.setSelection(store.selectionForRawRefs(QSet<QString>(selected.begin(), selected.end()), anchor).itemIDs,
                       anchor ? store.itemIDForRawRef(*anchor) : std::nullopt);
}

} // namespace

TEST(BrowserStore, ItemsKeepTheirIdsAcrossUpdates)
{
    BrowserStore store;
    QSignalSpy published(&store, &BrowserStore::snapshotChanged);
    QSignalSpy structures(&store, &BrowserStore::itemStructureVersionChanged);
    std::vector<kestrum::SessionCullable> items{tabItem("a"), tabItem("b"), tabItem("c")};
    store.replaceSourceSnapshots(items);
    publishItems(store, items);
    const auto first = store.snapshot();
    selectNames(store, {"b"});
    const auto selected = store.snapshot();
    EXPECT_NE(selected->id(), first->id());
    EXPECT_EQ(selected->version(), first->version()) << "a selection change keeps the version";
    EXPECT_EQ(selected->structureID(), first->structureID());

    // b's metadata changes in place: same ids, tables and structure.
    items[1].detailsAreComplete = true;
    publishItems(store, items, false, {}, std::unordered_set{items[1].cullable.ref});
    const auto refreshed = store.snapshot();
    EXPECT_EQ(refreshed->version(), selected->version() + 1);
    EXPECT_EQ(refreshed->browserItemIDs(), first->browserItemIDs());
    EXPECT_EQ(refreshed->structureID(), first->structureID());
    EXPECT_EQ(refreshed->selection(), selected->selection());
    EXPECT_TRUE(refreshed->snapshots()[1].detailsAreComplete);
    EXPECT_EQ(refreshed->changedPresentationIDs(), QSet<BrowserItemID>{first->browserItemIDs()[1]});
    EXPECT_EQ(refreshed->changedPresentationRefs(), QSet<QString>{"b"});

    // A new order keeps each item's id; a new item gets a fresh one.
    std::vector<kestrum::SessionCullable> reordered{items[2], tabItem("d"), items[0]};
    store.replaceSourceSnapshots(reordered);
    publishItems(store, reordered);
    const auto moved = store.snapshot();
    EXPECT_EQ(moved->browserItemIDs()[0], first->browserItemIDs()[2]);
    EXPECT_EQ(moved->browserItemIDs()[2], first->browserItemIDs()[0]);
    EXPECT_FALSE(first->indexOf(moved->browserItemIDs()[1]));
    EXPECT_NE(moved->structureID(), first->structureID());
    EXPECT_EQ(moved->itemStructureVersion(), 2);
    EXPECT_EQ(structures.count(), 2);

    // An item that leaves the session and comes back is a new entry.
    store.replaceSourceSnapshots({items[2]});
    store.replaceSourceSnapshots(reordered);
    publishItems(store, reordered);
    EXPECT_NE(store.snapshot()->browserItemIDs()[2], first->browserItemIDs()[0]);
    EXPECT_EQ(store.snapshot()->browserItemIDs()[0], first->browserItemIDs()[2]);
    EXPECT_EQ(published.count(), 5);
}

TEST(BrowserStore, AStructuralChangeCarriesTheSelectionOver)
{
    struct Case {
        const char* name;
        QStringList selected;
        std::optional<QString> anchor;
        QStringList after;
        QStringList expected;
        std::optional<QString> expectedAnchor;
        bool fellBack;
    };
    const Case cases[] = {
        {"the next entry the user saw", {"b"}, "b", {"a", "c", "d"}, {"c"}, "c", false},
        {"the nearest one before when none follows", {"d"}, "d", {"a", "b", "c"}, {"c"}, "c", false},
        {"survivors stay, the anchor with them", {"a", "b"}, "a", {"a", "b", "c"}, {"a", "b"}, "a", false},
        {"a surviving anchor replaces one that left", {"a", "b"}, "b", {"a", "c"}, {"a"}, "a", false},
        {"nothing left", {"a"}, "a", {}, {}, std::nullopt, false},
        {"no neighbour in the order seen: the first entry", {"a"}, "a", {"e"}, {"e"}, "e", true},
        {"nothing selected: the first entry", {}, std::nullopt, {"c", "a"}, {"c"}, "c", true},
        {"nothing selected and nothing shown", {}, std::nullopt, {}, {}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowserStore store;
        publishNames(store, {"a", "b", "c", "d"});
        selectNames(store, c.selected, c.anchor);
        ASSERT_EQ(store.selectedRawRefsCache().size(), c.selected.size());
        const auto before = store.snapshot();
        EXPECT_EQ(publishNames(store, c.after, before->browserItemIDs()), c.fellBack);
        EXPECT_EQ(names(store.selectedSnapshotsCache()), c.expected);
        EXPECT_EQ(store.selectionAnchorRawRefCache(), c.expectedAnchor);
        const BrowserSelection& selection = store.snapshot()->selection();
        EXPECT_TRUE(!selection.anchorID || selection.itemIDs.contains(*selection.anchorID));
    }
}

TEST(BrowserStore, SeparatingRAWAndProcessedMovesTheSelectionBetweenCells)
{
    BrowserStore store;
    const std::vector<kestrum::SessionCullable> items{kestrum::test::rawJPEGPairItem("p"),
                                                      kestrum::test::stackItem("q")};
    store.replaceSourceSnapshots(items);
    publishItems(store, items);
    const BrowserItemID pair = *store.itemIDForRawRef("p");
    store.setSelection({pair}, pair);

    // On: the item's first cell (its RAW file) takes its place.
    publishItems(store, items, true, store.snapshot()->browserItemIDs(), std::nullopt, true);
    const auto split = store.snapshot();
    ASSERT_EQ(split->presentations().size(), 3u);
    const BrowserItemID rawCell = split->browserItemIDs()[0];
    const BrowserItemID jpegCell = split->browserItemIDs()[1];
    EXPECT_NE(rawCell, pair);
    EXPECT_EQ(split->selection(), (BrowserSelection{{rawCell}, rawCell}));
    EXPECT_EQ(store.selectedRawRefsCache(), QSet<QString>{"p"});
    EXPECT_EQ(split->refByBrowserItemID().value(jpegCell), items[0].cullable.ref);
    EXPECT_EQ(split->browserItemIDByRef().value(items[0].cullable.ref), rawCell) << "a ref names its first cell";
    EXPECT_EQ(split->indexByRef().value(items[0].cullable.ref), 0);
    EXPECT_EQ(store.itemIDForRawRef(split->presentations()[1].id), jpegCell);

    // Both cells selected, then off: the item is selected once.
    store.setSelection({rawCell, jpegCell}, jpegCell);
    EXPECT_EQ(store.selectedSnapshotsCache().size(), 1u);
    publishItems(store, items, true, split->browserItemIDs());
    EXPECT_EQ(store.snapshot()->selection(), (BrowserSelection{{pair}, pair}));

    // On again: the same cells get the same ids.
    publishItems(store, items, true, store.snapshot()->browserItemIDs(), std::nullopt, true);
    EXPECT_EQ(store.snapshot()->browserItemIDs()[0], rawCell);
    EXPECT_EQ(store.snapshot()->browserItemIDs()[1], jpegCell);
}

TEST(BrowserStore, SetSelectionKeepsOnlyKnownIds)
{
    BrowserStore store;
    store.replaceSourceSnapshots({tabItem("a"), tabItem("b"), tabItem("hidden")});
    publishNames(store, {"a", "b"});
    QSignalSpy published(&store, &BrowserStore::snapshotChanged);
    const BrowserItemID a = *store.itemIDForRawRef("a");
    const BrowserItemID b = *store.itemIDForRawRef("b");
    const BrowserItemID hidden = *store.itemIDForRawRef("hidden");

    store.setSelection({a}, a);
    EXPECT_EQ(published.count(), 0) << "the first entry is already selected";
    store.setSelection({BrowserItemID{}}, std::nullopt);
    EXPECT_EQ(store.snapshot()->selection(), BrowserSelection{});
    store.setSelection({BrowserItemID{}}, std::nullopt);
    EXPECT_EQ(published.count(), 1) << "an unchanged selection publishes nothing";

    store.setSelection({b}, a);
    EXPECT_EQ(store.snapshot()->selection(), (BrowserSelection{{b}, b})) << "an anchor outside the ids moves";
    store.setSelection({b, hidden}, hidden);
    EXPECT_EQ(store.snapshot()->selection(), (BrowserSelection{{b, hidden}, hidden}))
        << "an item the query hides can stay selected";
    EXPECT_EQ(store.selectedRawRefsCache(), (QSet<QString>{"b", "hidden"}));
    EXPECT_EQ(names(store.selectedSnapshotsCache()), QStringList{"b"}) << "the items come from the shown entries";
}

TEST(BrowserStore, RenamedItemsKeepTheirIdsAndSelection)
{
    BrowserStore store;
    store.replaceSourceSnapshots({tabItem("a"), tabItem("b")});
    publishNames(store, {"a", "b"});
    selectNames(store, {"b"}, QStringLiteral("b"));
    const BrowserItemID b = *store.itemIDForRawRef("b");

    store.applyRenames({{tabItem("b").cullable.ref, tabItem("B").cullable.ref}});
    EXPECT_EQ(store.itemIDForRef(tabItem("B").cullable.ref), b);
    EXPECT_FALSE(store.itemIDForRef(tabItem("b").cullable.ref));
    EXPECT_EQ(store.selectedRawRefsCache(), QSet<QString>{"B"});
    EXPECT_EQ(store.selectionAnchorRawRefCache(), QStringLiteral("B"));

    store.replaceSourceSnapshots({tabItem("a"), tabItem("B")});
    publishNames(store, {"a", "B"}, store.snapshot()->browserItemIDs());
    EXPECT_EQ(store.snapshot()->browserItemIDs()[1], b);
    EXPECT_EQ(store.snapshot()->selection(), (BrowserSelection{{b}, b}));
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
    EXPECT_TRUE(store.itemIDForRawRef("d"));

    // Clearing the browser forgets every id.
    store.resetItemIDs();
    EXPECT_FALSE(store.itemIDForRawRef("a"));
    EXPECT_TRUE(store.selectedRawRefsCache().isEmpty());
}
