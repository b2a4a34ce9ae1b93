#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/Kestrum/stacks/StackTestItems.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using kestrum::test::stackItem;
using kestrum::test::stackRef;
using Orientation = kestrum::EXIFData::Orientation;

namespace {

QStringList scopeRawValues(const std::vector<kestrum::CullableRef>& refs)
{
    QStringList result;
    for (const auto& ref : refs)
        result << ref.rawValue;
    return result;
}

// A tab over a0, a1, a2 (stack "s", collapsed), b and c.
std::shared_ptr<TabContext> stackedTab()
{
    const auto tab = TabContext::create();
    const std::vector<kestrum::SessionCullable> items{stackItem("a0", "s", 0), stackItem("a1", "s", 1),
                                                      stackItem("a2", "s", 2), stackItem("b"), stackItem("c")};
    tab->replaceSourceSnapshots(items, items, {}, std::nullopt);
    return tab;
}

kestrum::SessionCullable itemWithOrientation(const QString& name, Orientation orientation)
{
    auto item = stackItem(name);
    auto details = *item.details;
    kestrum::MediaAssetEXIFData exif;
    exif.data.orientation = orientation;
    details.exif = exif;
    return kestrum::SessionCullable{item.cullable, details, true};
}

} // namespace

TEST(TabContextFullViewScope, OrderedRefsCoverCollapsedStacksAndTheSelection)
{
    const auto tab = stackedTab();
    ASSERT_EQ(test::names(tab->browserStore().snapshot()->snapshots()), (QStringList{"a0", "b", "c"}));
    EXPECT_EQ(scopeRawValues(tab->fullViewOrderedRefs(stackRef("a0"))), (QStringList{"a0", "a1", "a2", "b", "c"}));

    tab->selectRawRefs({"b", "c"}, QStringLiteral("c"));
    EXPECT_EQ(scopeRawValues(tab->fullViewOrderedRefs(stackRef("c"))), (QStringList{"b", "c"}));

    // A filter-preset preview showing matches only hides b; dimming keeps it.
    tab->selectRawRefs({}, std::nullopt);
    tab->setFilterPresetMatchedRefs({"a0", "a1", "a2", "c"});
    tab->setIsFilterPresetPreviewActive(true);
    tab->setFilterPresetPreviewMode(FilterPresetPreviewMode::showMatchesOnly);
    EXPECT_FALSE(scopeRawValues(tab->fullViewOrderedRefs(stackRef("a0"))).contains("b"));
    tab->setFilterPresetPreviewMode(FilterPresetPreviewMode::dimNonMatches);
    EXPECT_TRUE(scopeRawValues(tab->fullViewOrderedRefs(stackRef("a0"))).contains("b"));
}

TEST(TabContextFullViewScope, NavigationGroupsFollowTheGridSections)
{
    const auto tab = stackedTab();
    const auto ordered = tab->fullViewOrderedRefs(stackRef("a0"));
    EXPECT_TRUE(tab->fullViewNavigationGroups(ordered).empty()) << "no grouping";
    tab->setGridGroupingKey(GridGroupingKey::visualSimilarity);
    EXPECT_TRUE(tab->fullViewNavigationGroups(ordered).empty()) << "similarity without a result";
    tab->setGridGroupingKey(GridGroupingKey::day);
    EXPECT_FALSE(tab->fullViewNavigationGroups(ordered).empty());
    tab->setBrowserViewMode(BrowserViewMode::list);
    EXPECT_TRUE(tab->fullViewNavigationGroups(ordered).empty()) << "list view";
}

TEST(TabContextFullViewScope, ThePresentationSnapshotIsCachedUntilTheSelectionChanges)
{
    const auto tab = stackedTab();
    const auto ordered = tab->fullViewOrderedRefs(stackRef("a0"));
    const auto first = tab->fullViewPresentationSnapshot(ordered);
    // Displayed stacks stay collapsed in the full view's cells too.
    EXPECT_EQ(scopeRawValues(first->refs()), (QStringList{"a0", "b", "c"}));
    EXPECT_EQ(first->presentations()[2].displayIndex, 3);
    EXPECT_EQ(tab->fullViewPresentationSnapshot(ordered), first) << "a cache hit";

    tab->selectRawRefs({"b"}, QStringLiteral("b"));
    const auto second = tab->fullViewPresentationSnapshot(ordered);
    EXPECT_NE(second, first);
    ASSERT_TRUE(second->selection().anchorID);
    EXPECT_EQ(second->browserItemIDs()[1], *second->selection().anchorID) << "b keeps its id and its selection";

    // Without stacks or previews the published snapshot itself serves.
    const auto plain = TabContext::create();
    test::showItems(*plain, {"x", "y"});
    const auto published = plain->browserStore().snapshot();
    EXPECT_EQ(plain->fullViewPresentationSnapshot(published->refs()), published);
}

TEST(TabContextFullViewScope, FocusFallsBackToTheCollapsedStacksRepresentative)
{
    const auto tab = stackedTab();
    const auto snapshot = tab->browserStore().snapshot();
    EXPECT_EQ(tab->visibleRefForFocus(stackRef("b"), *snapshot), stackRef("b"));
    EXPECT_EQ(tab->visibleRefForFocus(stackRef("a2"), *snapshot), stackRef("a0"));
    EXPECT_EQ(tab->visibleRefForFocus(stackRef("gone"), *snapshot), std::nullopt);
    EXPECT_EQ(scopeRawValues(tab->loadedRefs({stackRef("c"), stackRef("gone"), stackRef("a1")})),
              (QStringList{"c", "a1"}));
}

TEST(TabContextFullViewScope, RotatingTwiceBeforeTheFirstWriteCompletes)
{
    const auto tab = TabContext::create();
    const auto item = itemWithOrientation("a", Orientation::normal);
    tab->replaceSourceSnapshots({item}, {item}, {}, std::nullopt);
    const auto ref = item.cullable.ref;
    EXPECT_EQ(tab->displayOrientation(item), Orientation::normal);

    QSignalSpy rotations(tab.get(), &TabContext::pendingRotationsChanged);
    tab->setPendingRotation(Orientation::rotate90CW, ref);
    tab->setPendingRotation(Orientation::rotate180, ref);
    EXPECT_EQ(tab->displayOrientation(item), Orientation::rotate180);
    EXPECT_EQ(tab->decodedOrientation(item), Orientation::normal) << "not written yet";

    // The first write's completion finds another target and changes nothing.
    tab->markPendingRotationPersisted(Orientation::rotate90CW, ref);
    tab->discardPendingRotation(Orientation::rotate90CW, ref);
    EXPECT_EQ(tab->pendingRotations().value(ref), (PendingRotation{Orientation::rotate180, false}));
    EXPECT_EQ(rotations.count(), 2);

    tab->markPendingRotationPersisted(Orientation::rotate180, ref);
    EXPECT_EQ(tab->pendingRotations().value(ref), (PendingRotation{Orientation::rotate180, true}));
    EXPECT_EQ(tab->decodedOrientation(item), Orientation::rotate180);
    tab->markPendingRotationPersisted(Orientation::rotate180, ref);
    EXPECT_EQ(rotations.count(), 3) << "already persisted";

    // A failed write drops the rotation it asked for.
    tab->setPendingRotation(Orientation::rotate90CCW, ref);
    tab->discardPendingRotation(Orientation::rotate90CCW, ref);
    EXPECT_TRUE(tab->pendingRotations().isEmpty());
    EXPECT_EQ(tab->displayOrientation(itemWithOrientation("a", Orientation::mirrored)), Orientation::mirrored);
}

TEST(TabContextFullViewScope, SeparateRepresentationsContributeOneCellEach)
{
    const kestrum::MediaEndpointID endpoint{QStringLiteral("fs")};
    auto pair = stackItem("pair");
    pair.cullable.assets = {
        kestrum::MediaAsset({endpoint, "pair.CR2"}, kestrum::MediaAssetKind::raw, "pair.CR2"),
        kestrum::MediaAsset({endpoint, "pair.JPG"}, kestrum::MediaAssetKind::processed, "pair.JPG")};
    const auto tab = TabContext::create();
    tab->replaceSourceSnapshots({stackItem("a"), pair}, {stackItem("a"), pair}, {}, std::nullopt);
    tab->setSeparatesRAWAndNonRAW(true);
    const auto published = tab->browserStore().snapshot();
    ASSERT_EQ(published->presentations().size(), 3u);

    const auto ordered = tab->fullViewOrderedRefs(stackRef("a"));
    EXPECT_EQ(scopeRawValues(ordered), (QStringList{"a", "pair"}));
    const auto snapshot = tab->fullViewPresentationSnapshot({stackRef("pair"), stackRef("a")});
    ASSERT_EQ(snapshot->presentations().size(), 3u);
    EXPECT_EQ(snapshot->presentations()[0].id, published->presentations()[1].id);
    EXPECT_EQ(snapshot->presentations()[1].id, published->presentations()[2].id);
    EXPECT_EQ(snapshot->browserItemIDs()[2], published->browserItemIDs()[0]);
    EXPECT_TRUE(snapshot->selection().itemIDs.isEmpty());
}
