#include "app/browser/BrowserSnapshot.h"
#include "tests/app/support/SectionPresentations.h"

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::capturedCell;
using vantrel::test::tabItem;

namespace {

// A full build of these cells (each its own display item).
std::shared_ptr<const BrowserSnapshot> build(const std::vector<MediaGridItemPresentation>& cells,
                                             const std::shared_ptr<const BrowserSnapshot>& previous = nullptr,
                                             GridGroupingKey key = GridGroupingKey::none,
                                             qint64 itemStructureVersion = 1,
                                             const DateSectionContext& dateContext = {})
{
    BrowserSnapshot::Build content;
    content.version = previous ? previous->version() + 1 : 1;
    content.itemStructureVersion = itemStructureVersion;
    for (const MediaGridItemPresentation& cell : cells)
        content.displayItems.push_back(kestrum::StackDisplayItem{cell.snapshot, std::nullopt, false, false, {}, 0});
    content.presentations = cells;
    content.groupingKey = key;
    content.dateContext = dateContext;
    return std::make_shared<const BrowserSnapshot>(std::move(content), previous);
}

MediaGridItemPresentation cell(const QString& name, const QString& id = {})
{
    MediaGridItemPresentation presentation;
    presentation.snapshot = tabItem(name);
    presentation.id = id.isEmpty() ? name : id;
    return presentation;
}

} // namespace

TEST(BrowserSnapshot, StructureIdFollowsTheSections)
{
    const auto first = build({cell("a"), cell("b")});
    EXPECT_EQ(first->sections().size(), 1u);
    const auto same = build({cell("a"), cell("b")}, first, GridGroupingKey::none, 2);
    EXPECT_EQ(same->browserItemIDs(), first->browserItemIDs()) << "ids come from the previous snapshot by ref";
    EXPECT_EQ(same->structureID(), first->structureID());
    const auto reordered = build({cell("b"), cell("a")}, same, GridGroupingKey::none, 3);
    EXPECT_NE(reordered->structureID(), same->structureID());

    // Nothing shown: no sections; kept only after another empty snapshot.
    const auto empty = build({}, reordered);
    EXPECT_TRUE(empty->sections().empty());
    EXPECT_TRUE(empty->sectionStructureSignature().empty());
    EXPECT_NE(empty->structureID(), reordered->structureID());
    EXPECT_EQ(build({}, empty)->structureID(), empty->structureID());

    // Same day sections with other titles (another date preset).
    const std::vector<MediaGridItemPresentation> dated{capturedCell("d", "2024-06-15T10:00:00+02:00")};
    DateSectionContext dots{{DateTimeDisplaySource::custom, DateTimeDatePreset::dayMonthYearDots}, QLocale::c()};
    DateSectionContext dashes{{DateTimeDisplaySource::custom, DateTimeDatePreset::yearMonthDayDashes}, QLocale::c()};
    const auto byDay = build(dated, nullptr, GridGroupingKey::day, 1, dots);
    ASSERT_EQ(byDay->sections().size(), 1u);
    EXPECT_EQ(byDay->sections()[0].title, QStringLiteral("15.06.2024"));
    const auto retitled = build(dated, byDay, GridGroupingKey::day, 1, dashes);
    EXPECT_EQ(retitled->sections()[0].title, QStringLiteral("2024-06-15"));
    EXPECT_EQ(retitled->sections()[0].id, byDay->sections()[0].id);
    EXPECT_NE(retitled->structureID(), byDay->structureID());
}

TEST(BrowserSnapshot, LookupTablesOfCellsAndRefs)
{
    // "b"'s cell id is the raw ref of "a": the cell id wins.
    const auto snapshot = build({cell("a", "cell-a"), cell("b", "a"), cell("c")});
    const auto& ids = snapshot->browserItemIDs();
    EXPECT_EQ(snapshot->browserItemIDByRawRef().value("a"), ids[1]);
    EXPECT_EQ(snapshot->browserItemIDByRawRef().value("cell-a"), ids[0]);
    EXPECT_EQ(snapshot->browserItemIDByRawRef().value("c"), ids[2]);
    EXPECT_EQ(snapshot->refByBrowserItemID().value(ids[1]), tabItem("b").cullable.ref);
    EXPECT_EQ(snapshot->indexByBrowserItemID().value(ids[2]), 2);
    EXPECT_EQ(snapshot->indexByID().value("a"), 1);
    EXPECT_TRUE(snapshot->hasAlignedPresentations());
    EXPECT_EQ(snapshot->ids(), (std::vector<QString>{"cell-a", "a", "c"}));

    // A full build with the same item structure version reuses the item
    // tables: only the caller knows the entries kept their order.
    const auto reused = build({cell("x"), cell("y"), cell("z")}, snapshot, GridGroupingKey::none, 1);
    EXPECT_EQ(reused->ids(), snapshot->ids());
    EXPECT_EQ(reused->itemStructureVersion(), 1);
    const auto rebuilt = build({cell("x"), cell("y"), cell("z")}, snapshot, GridGroupingKey::none, 2);
    EXPECT_EQ(rebuilt->ids(), (std::vector<QString>{"x", "y", "z"}));
}

TEST(BrowserSnapshot, ChangedEntries)
{
    const auto first = build({cell("a"), cell("b")});
    struct Case {
        const char* name;
        std::optional<std::unordered_set<kestrum::CullableRef>> changed;
        std::optional<QSet<BrowserItemID>> ids;
        std::optional<QSet<QString>> rawRefs;
    };
    const Case cases[] = {
        {"none named: every entry counts as changed", std::nullopt, std::nullopt, std::nullopt},
        {"an empty set: nothing to reload", std::unordered_set<kestrum::CullableRef>{}, QSet<BrowserItemID>{},
         QSet<QString>{}},
        {"a named item, also one not shown",
         std::unordered_set{tabItem("b").cullable.ref, tabItem("gone").cullable.ref},
         QSet<BrowserItemID>{first->browserItemIDs()[1]}, QSet<QString>{"b", "gone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reused = BrowserSnapshot::reusingStructure(2, first->displayItems(), first->presentations(), {},
                                                              GridGroupingKey::none, c.changed, *first);
        EXPECT_EQ(reused->changedPresentationIDs(), c.ids);
        EXPECT_EQ(reused->changedPresentationRefs(), c.rawRefs);
        EXPECT_EQ(reused->structureID(), first->structureID());
        EXPECT_EQ(reused->version(), 2);
        EXPECT_NE(reused->id(), first->id());

        BrowserSnapshot::Build content;
        content.displayItems = first->displayItems();
        content.presentations = first->presentations();
        content.changedRefs = c.changed;
        const BrowserSnapshot full(std::move(content), first);
        EXPECT_EQ(full.changedPresentationIDs(), c.ids);
        EXPECT_EQ(full.changedPresentationRefs(), c.rawRefs);
    }
}
