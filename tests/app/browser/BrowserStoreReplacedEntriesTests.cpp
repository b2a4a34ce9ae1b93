#include "app/browser/BrowserStore.h"
#include "tests/app/support/SectionPresentations.h"

#include <gtest/gtest.h>

namespace vantrel {

namespace {

using test::capturedCell;

kestrum::StackDisplayItem displayItem(const MediaGridItemPresentation& cell)
{
    return kestrum::StackDisplayItem{cell.snapshot, std::nullopt, false, false, std::nullopt, 0};
}

// Publishes these cells grouped by day, as a re-projection does.
void publishCells(BrowserStore& store, const std::vector<MediaGridItemPresentation>& cells)
{
    std::vector<kestrum::StackDisplayItem> items;
    for (const MediaGridItemPresentation& cell : cells)
        items.push_back(displayItem(cell));
    store.publishProjection(std::move(items), cells, GridGroupingKey::day, kestrum::SortOrder::ascending, std::nullopt,
                            std::nullopt, true, {}, std::nullopt);
}

// Each section as "title: refs".
QStringList describe(const std::vector<BrowserSection>& sections)
{
    QStringList lines;
    for (const BrowserSection& section : sections) {
        QStringList refs;
        for (const kestrum::CullableRef& ref : section.itemRefs)
            refs << ref.rawValue;
        lines << section.title + QStringLiteral(": ") + refs.join(u',');
    }
    return lines;
}

qint64 rating(const kestrum::SessionCullable& item)
{
    return item.details && item.details->metadata ? item.details->metadata->payload.workflow.rating.value_or(0) : 0;
}

} // namespace

// Replacing an entry in place publishes what a full publication of the
// whole list would, keeps ids, selection and (while the entry stays in its
// section) the section structure, and leaves a snapshot someone still holds
// untouched.
TEST(BrowserStore, ReplacedEntriesPublishLikeTheWholeList)
{
    struct Case {
        const char* name;
        QString newDate;
        bool keepsStructure;
    };
    const Case cases[] = {
        {"rating only", "2024-06-15T11:00:00+02:00", true},
        {"moved to another day", "2024-06-17T09:00:00+02:00", false},
    };
    const std::vector<MediaGridItemPresentation> cells{capturedCell("a", "2024-06-15T10:00:00+02:00"),
                                                       capturedCell("b", "2024-06-15T11:00:00+02:00"),
                                                       capturedCell("c", "2024-06-16T10:00:00+02:00")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool held : {false, true}) {
            SCOPED_TRACE(held ? "previous snapshot held" : "previous snapshot unshared");
            BrowserStore store;
            publishCells(store, cells);
            store.setSelection({store.snapshot()->browserItemIDs()[1]}, store.snapshot()->browserItemIDs()[1]);
            auto first = store.snapshot();
            const std::vector<BrowserItemID> ids = first->browserItemIDs();
            const QUuid structureID = first->structureID();
            const BrowserSelection selection = first->selection();
            std::shared_ptr<const BrowserSnapshot> holder = held ? first : nullptr;

            MediaGridItemPresentation changed = capturedCell("b", c.newDate);
            kestrum::CullableDetails details = *changed.snapshot.details;
            details.metadata = kestrum::CullableMetadata{};
            details.metadata->ref = changed.snapshot.cullable.ref;
            details.metadata->payload.workflow.rating = 4;
            changed.snapshot.details = details;
            std::vector<MediaGridItemPresentation> expectedCells = cells;
            expectedCells[1] = changed;
            const auto rawB = changed.snapshot.cullable.ref;
            std::vector<BrowserSnapshot::EntryReplacement> replacements;
            replacements.push_back({1, displayItem(changed), changed});
            first.reset();
            store.publishReplacedEntries(std::move(replacements), GridGroupingKey::day, kestrum::SortOrder::ascending,
                                         std::nullopt, {rawB});

            const auto published = store.snapshot();
            BrowserStore reference;
            publishCells(reference, expectedCells);
            EXPECT_EQ(describe(published->sections()), describe(reference.snapshot()->sections()));
            EXPECT_EQ(published->browserItemIDs(), ids);
            EXPECT_EQ(published->selection(), selection);
            EXPECT_EQ(published->structureID() == structureID, c.keepsStructure);
            EXPECT_EQ(published->changedPresentationIDs(), QSet<BrowserItemID>{ids[1]});
            EXPECT_EQ(rating(published->displayItems()[1].snapshot), 4);
            EXPECT_EQ(rating(published->presentations()[1].snapshot), 4);
            EXPECT_EQ(rating(published->snapshots()[1]), 4);
            EXPECT_EQ(published->presentations().size(), 3u);
            EXPECT_EQ(store.selectedSnapshotsCache().size(), 1u);
            if (holder) {
                EXPECT_EQ(rating(holder->displayItems()[1].snapshot), 0);
                EXPECT_EQ(rating(holder->snapshots()[1]), 0);
                EXPECT_EQ(holder->presentations().size(), 3u);
            }
        }
    }
}

} // namespace vantrel
