#include "Kestrum/model/MediaAssetKind.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/Kestrum/stacks/StackTestItems.h"
#include "tests/app/support/TabFolderSession.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using kestrum::test::stackItem;
using vantrel::test::names;
using vantrel::test::showItems;
using vantrel::test::TabFolderSession;
using vantrel::test::waitFor;

namespace {

void show(TabContext& tab, const std::vector<kestrum::SessionCullable>& items)
{
    tab.browserStore().replaceSourceSnapshots(items);
    tab.browserStore().setProjectedSnapshots(items);
    tab.applyProjection();
}

QSet<QString> selectedRawRefs(const TabContext& tab)
{
    return tab.browserStore().selectedRawRefsCache();
}

// An item with a RAW and a JPEG file and its sidecar.
kestrum::SessionCullable pairItem(const QString& name)
{
    kestrum::SessionCullable item = stackItem(name);
    const kestrum::MediaEndpointID endpoint = item.cullable.ref.endpointID;
    item.cullable.assets = {kestrum::MediaAsset(kestrum::MediaAssetRef{endpoint, "file:///p/" + name + ".CR3"},
                                                kestrum::MediaAssetKind::raw),
                            kestrum::MediaAsset(kestrum::MediaAssetRef{endpoint, "file:///p/" + name + ".JPG"},
                                                kestrum::MediaAssetKind::processed),
                            kestrum::MediaAsset(kestrum::MediaAssetRef{endpoint, "file:///p/" + name + ".xmp"},
                                                kestrum::MediaAssetKind::xmp)};
    return item;
}

QStringList assetNames(const kestrum::SessionCullable& item)
{
    QStringList files;
    for (const auto& asset : item.cullable.assets)
        files << asset.ref.rawValue.section(u'/', -1);
    return files;
}

} // namespace

TEST(TabSelection, SelectingByRawRefsAndFocus)
{
    const auto tab = TabContext::create();
    showItems(*tab, {"a", "b", "c"});
    tab->selectRawRefs({"a", "c", "unknown"}, QStringLiteral("c"));
    EXPECT_EQ(selectedRawRefs(*tab), (QSet<QString>{"a", "c"}));
    EXPECT_TRUE(tab->hasUserEstablishedFocus());
    EXPECT_EQ(tab->focusedSnapshot()->cullable.ref.rawValue, "c");
    EXPECT_EQ(tab->focusedPresentation()->id, "c");

    // Refs none of which is known clear the selection and leave the focus flag.
    tab->setHasUserEstablishedFocus(false);
    tab->selectRawRefs({"x"}, QStringLiteral("x"));
    EXPECT_TRUE(selectedRawRefs(*tab).isEmpty());
    EXPECT_FALSE(tab->hasUserEstablishedFocus());
    EXPECT_FALSE(tab->focusedSnapshot());
    EXPECT_FALSE(tab->focusedPresentation());

    EXPECT_EQ(tab->sourceSnapshotForRef(test::tabItem("b").cullable.ref)->cullable.ref.rawValue, "b");
    EXPECT_EQ(tab->stackDisplayItemForID("b")->snapshot.cullable.ref.rawValue, "b");
    EXPECT_FALSE(tab->stackDisplayItemForID("x"));
    const auto indexes = tab->presentationIndexesByRef(1, 3, *tab->browserStore().snapshot());
    EXPECT_EQ(indexes.size(), 2);
    EXPECT_EQ(indexes.value(test::tabItem("c").cullable.ref), std::vector<qsizetype>{2});
}

TEST(TabSelection, SelectedPresentationsNarrowToTheSelectedFiles)
{
    TabContext::Options options;
    options.separatesRAWAndNonRAW = true;
    const auto tab = TabContext::create(options);
    show(*tab, {pairItem("p"), stackItem("a")});
    const QString rawCell = makeBrowserItemIDRawValue("p", pairItem("p").cullable.assets[0]);
    const QString jpegCell = makeBrowserItemIDRawValue("p", pairItem("p").cullable.assets[1]);
    ASSERT_EQ(tab->browserStore().snapshot()->presentations().size(), 3u);

    tab->selectRawRefs({jpegCell}, jpegCell);
    auto narrowed = tab->selectedPresentations({pairItem("p"), stackItem("a"), pairItem("p")});
    ASSERT_EQ(narrowed.size(), 1u) << "unselected items and repeats are left out";
    EXPECT_EQ(assetNames(narrowed[0]), QStringList{"p.JPG"});

    // In the full view only the representation it shows counts.
    tab->selectRawRefs({jpegCell, rawCell, "a"}, jpegCell);
    tab->setFullViewRepresentationID(rawCell);
    narrowed = tab->selectedPresentations({pairItem("p"), stackItem("a")});
    ASSERT_EQ(narrowed.size(), 1u);
    EXPECT_EQ(assetNames(narrowed[0]), QStringList{"p.CR3"});

    // A cell without a represented file keeps the item's files but sidecars.
    tab->setFullViewRepresentationID(std::nullopt);
    kestrum::SessionCullable loose = stackItem("a");
    loose.cullable.assets = pairItem("a").cullable.assets;
    tab->selectRawRefs({"a"}, QStringLiteral("a"));
    narrowed = tab->selectedPresentations({loose});
    ASSERT_EQ(narrowed.size(), 1u);
    EXPECT_EQ(assetNames(narrowed[0]), (QStringList{"a.CR3", "a.JPG"}));

    // In list view the input comes back unchanged, repeats included.
    tab->setBrowserViewMode(BrowserViewMode::list);
    EXPECT_EQ(tab->selectedPresentations({pairItem("p"), pairItem("p")}).size(), 2u);
}

TEST(TabSelection, CollapsingAStackKeepsItsSelectedMemberAndSelectsTheRepresentative)
{
    const auto tab = TabContext::create();
    show(*tab, {stackItem("a"), stackItem("s1", "S", 0), stackItem("s2", "S", 1)});
    tab->updateStackDisplayState("S");
    ASSERT_TRUE(tab->stackDisplayState().isExpanded("S"));
    EXPECT_EQ(tab->gridStackExpansionAnimationVersion(), tab->browserStore().snapshot()->version());
    tab->selectRawRefs({"s2"}, QStringLiteral("s2"));
    const auto anchor = tab->browserStore().selectionAnchorRawRefCache();

    tab->collapseAllStacks();
    EXPECT_EQ(selectedRawRefs(*tab), (QSet<QString>{"s1", "s2"}));
    EXPECT_EQ(tab->browserStore().selectionAnchorRawRefCache(), anchor);

    // A selected item whose stack is gone from both projections stays alone.
    show(*tab, {stackItem("a"), stackItem("s1"), stackItem("s2")});
    tab->selectRawRefs({"a", "s2"}, QStringLiteral("a"));
    tab->browserStore().setProjectedSnapshots({stackItem("a"), stackItem("s1")});
    tab->applyProjection();
    EXPECT_EQ(selectedRawRefs(*tab), QSet<QString>{"a"});

    // Stack commands do nothing, not even a projection, unless stacks show.
    tab->setGridGroupingKey(GridGroupingKey::day);
    QSignalSpy published(&tab->browserStore(), &BrowserStore::snapshotChanged);
    tab->updateStackDisplayState("S");
    tab->expandAllStacks();
    EXPECT_EQ(published.count(), 0);
}

TEST(TabSelection, TheFirstProjectionOfASourceSelectsTheFirstItem)
{
    struct Case {
        const char* name;
        bool userChose;
        bool sortKnown;
        QSet<QString> selected;
        int scrollResets;
    };
    const Case cases[] = {
        {"after a load", false, false, {"a"}, 1},
        {"the user chose already", true, false, {"b"}, 0},
        {"the same sort as before", false, true, {"b"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tab = TabContext::create();
        showItems(*tab, {"a", "b"}, {"b"});
        tab->setHasUserEstablishedFocus(c.userChose);
        if (!c.sortKnown)
            tab->setLastProjectedSort(std::nullopt);
        tab->setSavedGridScrollOffset(40);
        QSignalSpy scroll(tab.get(), &TabContext::browserScrollResetIDChanged);
        tab->applyProjectedSnapshots({test::tabItem("a"), test::tabItem("b")}, {}, std::nullopt);
        EXPECT_EQ(selectedRawRefs(*tab), c.selected);
        EXPECT_EQ(scroll.count(), c.scrollResets);
        EXPECT_EQ(tab->lastProjectedSort(), tab->cullableQuery().sort) << "always updated";
    }
    // An empty result clears the selection.
    const auto tab = TabContext::create();
    showItems(*tab, {"a"}, {"a"});
    tab->setHasUserEstablishedFocus(false);
    tab->setLastProjectedSort(std::nullopt);
    tab->applyProjectedSnapshots({}, {}, std::nullopt);
    EXPECT_TRUE(selectedRawRefs(*tab).isEmpty());
}

TEST(TabReveal, AFileShownByTheQueryIsSelected)
{
    TabFolderSession f({"a", "b"});
    f.install();
    std::optional<bool> revealed;
    f.tab->revealFileURL(QUrl::fromLocalFile(f.folder.filePath("x/../b.jpg")), [&](bool ok) { revealed = ok; });
    ASSERT_TRUE(revealed);
    EXPECT_TRUE(*revealed);
    EXPECT_EQ(f.tab->browserStore().selectionAnchorRawRefCache(), f.ref("b").rawValue);

    revealed.reset();
    f.tab->revealFileURL(QUrl::fromLocalFile(f.folder.filePath("none.jpg")), [&](bool ok) { revealed = ok; });
    EXPECT_EQ(revealed, false);
}

TEST(TabReveal, AFileHiddenByTheFilterEmptiesTheFilterAndIsSelected)
{
    TabFolderSession f({"a", "b"});
    kestrum::FilterConfig pngOnly;
    pngOnly.groups.push_back(kestrum::FilterGroup{
        QUuid::createUuid(), std::nullopt, {kestrum::FilterPredicate::fileExtension(QStringLiteral("png"))}, false});
    kestrum::CullableSortDescriptor byName;
    byName.key = kestrum::SortKey::fileName;
    f.tab->replaceCullableQuery(pngOnly, byName, std::nullopt);
    f.install();
    ASSERT_TRUE(f.tab->browserStore().projectedSnapshots().empty());

    QSignalSpy queries(f.tab.get(), &TabContext::cullableQueryChanged);
    std::optional<bool> revealed;
    f.tab->revealFileURL(QUrl::fromLocalFile(f.folder.filePath("b.jpg")), [&](bool ok) { revealed = ok; });
    ASSERT_TRUE(waitFor([&] { return revealed.has_value(); }));
    EXPECT_TRUE(*revealed);
    EXPECT_TRUE(f.tab->cullableQuery().filter.isEmpty());
    EXPECT_EQ(f.tab->cullableQuery().sort, byName) << "the sort stays";
    EXPECT_EQ(queries.count(), 1);
    EXPECT_EQ(f.tab->browserStore().projectedSnapshots().size(), 2u);
    EXPECT_EQ(f.tab->browserStore().selectionAnchorRawRefCache(), f.ref("b").rawValue);
}

TEST(TabReveal, AFileHiddenByAPresetPreviewEndsThePreview)
{
    TabFolderSession f({"a", "b"});
    f.install();
    f.tab->setFilterPresetMatchedRefs({f.ref("a").rawValue});
    f.tab->setIsFilterPresetPreviewActive(true);
    f.tab->setFilterPresetPreviewMode(FilterPresetPreviewMode::showMatchesOnly);
    ASSERT_EQ(f.tab->browserStore().snapshot()->presentations().size(), 1u);
    std::optional<bool> revealed;
    f.tab->revealFileURL(QUrl::fromLocalFile(f.folder.filePath("b.jpg")), [&](bool ok) { revealed = ok; });
    EXPECT_EQ(revealed, true);
    EXPECT_FALSE(f.tab->isFilterPresetPreviewActive());
    EXPECT_EQ(f.tab->browserStore().selectionAnchorRawRefCache(), f.ref("b").rawValue);

    // Only folder tabs with a session reveal files.
    f.tab->setMediaSession(nullptr);
    revealed.reset();
    f.tab->revealFileURL(QUrl::fromLocalFile(f.folder.filePath("b.jpg")), [&](bool ok) { revealed = ok; });
    EXPECT_EQ(revealed, false);
}

TEST(TabReveal, AFileInACollapsedStackExpandsTheStack)
{
    TabFolderSession f({"a"});
    const auto withFile = [&](kestrum::SessionCullable item) {
        item.cullable.assets = {kestrum::MediaAsset(
            kestrum::MediaAssetRef{
                item.cullable.ref.endpointID,
                QUrl::fromLocalFile(f.folder.filePath(item.cullable.ref.rawValue + ".jpg")).toString()},
            kestrum::MediaAssetKind::processed)};
        return item;
    };
    show(*f.tab, {withFile(stackItem("s1", "S", 0)), withFile(stackItem("s2", "S", 1))});
    ASSERT_EQ(f.tab->browserStore().snapshot()->presentations().size(), 1u);
    std::optional<bool> revealed;
    f.tab->revealFileURL(QUrl::fromLocalFile(f.folder.filePath("s2.jpg")), [&](bool ok) { revealed = ok; });
    EXPECT_EQ(revealed, true);
    EXPECT_TRUE(f.tab->stackDisplayState().isExpanded("S"));
    EXPECT_EQ(selectedRawRefs(*f.tab), QSet<QString>{"s2"});
}
