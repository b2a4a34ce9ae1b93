#include "app/browser/BrowserProjection.h"
#include "app/browser/BrowserStore.h"
#include "tests/app/support/TabItems.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vantrel;
using vantrel::test::tabItems;

namespace {

// Prepares the publication of these items as a re-projection does.
BrowserPublication preparePublicationOf(BrowserStore& store, const std::vector<kestrum::SessionCullable>& items,
                                bool structureChanged = true)
{
    BrowserProjectionInput input;
    input.projectedSnapshots = items;
    BrowserProjection projection = BrowserProjection::project(input);
    return store.preparePublication(std::move(projection.displayItems), std::move(projection.presentations),
                                    GridGroupingKey::none, kestrum::SortOrder::ascending, std::nullopt, std::nullopt,
                                    structureChanged, store.snapshot()->browserItemIDs(), std::nullopt);
}

void publishInThreeSteps(BrowserStore& store, const std::vector<kestrum::SessionCullable>& items)
{
    BrowserPublication publication = preparePublicationOf(store, items);
    auto built = publication.buildSnapshot();
    ASSERT_TRUE(store.installPublication(std::move(publication), std::move(built)));
}

QStringList shownRawRefs(const BrowserStore& store)
{
    QStringList names;
    for (const auto& item : store.snapshot()->displayItems())
        names << item.snapshot.cullable.ref.rawValue;
    return names;
}

// The snapshot of a publication, built on another thread.
std::shared_ptr<const BrowserSnapshot> buildElsewhere(BrowserPublication& publication)
{
    std::shared_ptr<const BrowserSnapshot> built;
    std::thread builder([&] { built = publication.buildSnapshot(); });
    builder.join();
    return built;
}

} // namespace

TEST(BrowserStorePublication, ASelectionMadeWhileBuildingIsKeptAndVersionsKeepRising)
{
    BrowserStore store;
    const auto items = tabItems({"a", "b", "c", "d"});
    store.replaceSourceSnapshots(items);
    publishInThreeSteps(store, items);

    // The new order is prepared; while it is built the user selects "c"
    // and "d", and "a" changes in place.
    BrowserPublication publication = preparePublicationOf(store, {items[3], items[2], items[1], items[0]});
    const BrowserItemID c = *store.itemIDForRef(items[2].cullable.ref);
    const BrowserItemID d = *store.itemIDForRef(items[3].cullable.ref);
    store.setSelection({c, d}, d);
    const auto& shown = *store.snapshot();
    store.publishReplacedEntries({{0, shown.displayItems()[0], shown.presentations()[0]}}, GridGroupingKey::none,
                                 kestrum::SortOrder::ascending, std::nullopt, {items[0].cullable.ref});
    const auto replacedAt = store.snapshot()->version();
    auto built = buildElsewhere(publication);
    const auto fellBack = store.installPublication(std::move(publication), built);

    ASSERT_TRUE(fellBack);
    EXPECT_FALSE(*fellBack);
    EXPECT_EQ(shownRawRefs(store), (QStringList{"d", "c", "b", "a"}));
    EXPECT_EQ(store.snapshot()->selection().itemIDs, (QSet<BrowserItemID>{c, d}));
    EXPECT_EQ(store.snapshot()->selection().anchorID, d);
    EXPECT_EQ(store.selectedRawRefsCache(), (QSet<QString>{"c", "d"}));
    EXPECT_GT(store.snapshot()->version(), replacedAt);
    EXPECT_EQ(store.snapshot()->indexOf(d), 0);
}

TEST(BrowserStorePublication, AnotherStructurePublishedWhileBuildingMakesTheBuildStale)
{
    BrowserStore store;
    const auto items = tabItems({"a", "b", "c"});
    store.replaceSourceSnapshots(items);
    publishInThreeSteps(store, items);

    BrowserPublication stale = preparePublicationOf(store, {items[2], items[1], items[0]});
    publishInThreeSteps(store, {items[1], items[0]});
    const auto published = store.snapshot();
    auto built = buildElsewhere(stale);
    EXPECT_FALSE(store.installPublication(std::move(stale), built));
    EXPECT_EQ(store.snapshot(), published);

    // Renamed items change the id tables: a build prepared before is stale
    // too.
    BrowserPublication beforeRename = preparePublicationOf(store, items);
    store.applyRenames({{items[0].cullable.ref, kestrum::CullableRef{items[0].cullable.ref.endpointID, "z"}}});
    built = beforeRename.buildSnapshot();
    EXPECT_FALSE(store.installPublication(std::move(beforeRename), built));
    EXPECT_EQ(store.snapshot(), published);
}
