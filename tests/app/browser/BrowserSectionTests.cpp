#include "app/browser/BrowserSection.h"
#include "app/browser/BrowserStore.h"
#include "tests/app/support/SectionPresentations.h"

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::sectionCell;
using vantrel::test::tabItem;

TEST(BrowserSection, SectionsNameTheirCellsByTheBrowserItemIdAtTheSameIndex)
{
    const std::vector<MediaGridItemPresentation> cells{
        sectionCell("a", [](kestrum::EXIFData& exif) { exif.iso = 800; }), sectionCell("b"),
        sectionCell("c", [](kestrum::EXIFData& exif) { exif.iso = 100; })};
    const std::vector<BrowserItemID> ids{BrowserItemID{}, BrowserItemID{}}; // none for "c"
    const auto sections = makeBrowserSections(cells, ids, GridGroupingKey::iso, false, std::nullopt);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].id, QStringLiteral("iso-100"));
    EXPECT_TRUE(sections[0].itemIDs.empty()) << "a cell without an id is left out of the ids";
    EXPECT_EQ(sections[0].itemRefs, (std::vector{tabItem("c").cullable.ref}));
    EXPECT_EQ(sections[1].itemIDs, (std::vector{ids[0]}));
    EXPECT_EQ(sections[2].title, QStringLiteral("Unknown ISO"));
    EXPECT_EQ(sections[2].itemIDs, (std::vector{ids[1]}));
}

TEST(BrowserSection, ThePublishedSnapshotGroupsByTheKeyAndSortDirection)
{
    BrowserStore store;
    std::vector<kestrum::StackDisplayItem> items;
    std::vector<MediaGridItemPresentation> cells;
    for (const auto& [name, iso] : std::vector<std::pair<QString, qint64>>{{"low", 100}, {"high", 3200}}) {
        MediaGridItemPresentation cell = sectionCell(name, [iso](kestrum::EXIFData& exif) { exif.iso = iso; });
        items.push_back(kestrum::StackDisplayItem{cell.snapshot, std::nullopt, false, false, std::nullopt, 0});
        cells.push_back(std::move(cell));
    }
    store.publishProjection(items, cells, GridGroupingKey::iso, kestrum::SortOrder::descending, std::nullopt,
                            std::nullopt, false, {}, std::nullopt);
    const auto snapshot = store.snapshot();
    ASSERT_EQ(snapshot->sections().size(), 2u);
    EXPECT_EQ(snapshot->sections()[0].id, QStringLiteral("iso-3200"));
    EXPECT_EQ(snapshot->sections()[0].itemIDs, (std::vector{snapshot->browserItemIDs()[1]}));
    EXPECT_EQ(snapshot->sections()[1].id, QStringLiteral("iso-100"));
}
