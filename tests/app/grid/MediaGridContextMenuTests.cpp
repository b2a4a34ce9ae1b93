#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "app/browser/BrowserStore.h"
#include "app/common/ThemeColor.h"
#include "app/grid/MediaGridContextMenu.h"
#include "app/shell/AppPresentationState.h"
#include "app/state/ColorLabelDisplayName.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/grid/GridCellTestItems.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FolderTab.h"
#include "tests/app/support/ScriptedSourceTab.h"
#include "tests/app/support/TabFolderSession.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace vantrel {
namespace grid_context_menu_tests {

using kestrum::MediaEndpointCapabilities;

// The title a menu shows for an action: a single "&" marks a mnemonic and
// is not drawn, "&&" is drawn as "&".
QString shownTitle(const QAction& action)
{
    const QString text = action.text();
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// The titles of a menu's items as shown, "-" for separators.
QStringList titles(const QMenu& menu)
{
    QStringList result;
    for (const QAction* action : menu.actions())
        result << (action->isSeparator() ? QStringLiteral("-") : shownTitle(*action));
    return result;
}

// The item showing `title`, searched through submenus.
QAction* item(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (shownTitle(*action) == title)
            return action;
        if (action->menu()) {
            if (QAction* found = item(*action->menu(), title))
                return found;
        }
    }
    return nullptr;
}

// The menu's presentations with flag, favourite and lock states set.
MediaGridItemPresentation withState(MediaGridItemPresentation presentation, bool flagged, bool locked = false)
{
    kestrum::SessionCullable& item = presentation.snapshot;
    kestrum::CullableDetails details = item.details ? *item.details : kestrum::CullableDetails{};
    details.ref = item.cullable.ref;
    if (!details.metadata)
        details.metadata = kestrum::CullableMetadata{item.cullable.ref, {}, {}};
    details.metadata->payload.vantrel.isFlagged = flagged;
    item.details = details;
    for (kestrum::MediaAsset& asset : item.cullable.assets.mutableValues())
        asset.isUserImmutable = locked;
    return presentation;
}

class GridContextMenuOnFolder : public ::testing::Test {
protected:
    GridContextMenuOnFolder() { app.state().tabManager().restoreTabs({folder.tab}, 0); }

    std::vector<MediaGridItemPresentation> presentations() const
    {
        return folder.tab->browserStore().snapshot()->presentations();
    }

    std::unique_ptr<QMenu> menu(const MediaGridItemPresentation& clicked,
                                const std::vector<MediaGridItemPresentation>& selected)
    {
        return std::unique_ptr<QMenu>(MediaGridContextMenu::make(
            app.state(), folder.tab, clicked, selected, [this] { ++renames; },
            [this](const AutoStackMode& mode) { autoStacks.push_back(mode); }, nullptr));
    }

    MediaEndpointCapabilities capabilities() const { return folder.tab->sourceContext()->endpoint->capabilities(); }

    test::AppStateFixture app;
    test::FolderTab folder{{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}};
    int renames = 0;
    std::vector<AutoStackMode> autoStacks;
};

TEST_F(GridContextMenuOnFolder, TitlesFollowTheNumberOfTargetsAndTheirState)
{
    ASSERT_TRUE(capabilities().contains(MediaEndpointCapabilities::rename));
    const auto shown = presentations();
    ASSERT_EQ(shown.size(), 3u);
    struct Case {
        const char* name;
        std::vector<MediaGridItemPresentation> selected;
        QStringList expected;
        QStringList absent;
    };
    const Case cases[] = {
        {"clicked item alone", {}, {"Flag", "Favorite", "Reject", "Copy/Move Item", "Rename Item"}, {"Flag All"}},
        {"three selected", shown, {"Flag All", "Favorite All", "Reject All", "Copy/Move Items", "Rename Items"}, {}},
        {"one flagged item", {withState(shown[0], true)}, {"Unflag All"}, {"Flag"}},
        {"one of three flagged", {withState(shown[0], true), shown[1], shown[2]}, {"Flag All"}, {"Unflag All"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto built = menu(c.selected.empty() ? shown[0] : c.selected[0], c.selected);
        ASSERT_TRUE(built);
        for (const QString& title : c.expected)
            EXPECT_TRUE(item(*built, title)) << title.toStdString();
        for (const QString& title : c.absent)
            EXPECT_FALSE(item(*built, title)) << title.toStdString();
        EXPECT_NE(built->actions().last()->isSeparator(), true) << "no separator closes the menu";
    }
}

TEST_F(GridContextMenuOnFolder, SectionsComeInOrderWithTheirChecks)
{
    app.preferences->setValue(QString::fromLatin1(colorLabelCustomNamesPreferenceKey),
                              QByteArray(R"({"Green":"Approved"})"));
    MediaGridItemPresentation clicked = presentations()[0];
    clicked.rating = 3;
    clicked.colorLabel = kestrum::ColorLabel::green;
    const auto built = menu(clicked, {clicked});
    const QStringList top = titles(*built);
    const auto before = [&](const char* a, const char* b) { return top.indexOf(a) < top.indexOf(b); };
    EXPECT_TRUE(before("Set Rating", "Set Color Label"));
    EXPECT_TRUE(before("Reject", "Select Similar"));
    EXPECT_TRUE(before("Select Similar", "Show in File Manager"));
    EXPECT_TRUE(before("Show in File Manager", "Copy/Move Item"));
    EXPECT_TRUE(before("Rename Item", "Quick Workflow…"));
    EXPECT_TRUE(before("Quick Workflow…", "Apply IPTC Template"));
    EXPECT_TRUE(before("Find & Replace IPTC…", "Stack Selected") || !top.contains("Stack Selected"));
    for (const char* title : {"Set Rating", "Set Color Label", "Select Similar", "Quick Workflow…",
                              "Apply IPTC Template", "Find & Replace IPTC…"})
        EXPECT_TRUE(top.contains(title)) << title;

    QMenu* ratings = item(*built, "Set Rating")->menu();
    EXPECT_EQ(titles(*ratings), (QStringList{"No Rating", "★", "★★", "★★★", "★★★★", "★★★★★"}));
    for (QAction* rating : ratings->actions()) {
        EXPECT_EQ(rating->isChecked(), rating->text() == "★★★") << rating->text().toStdString();
        EXPECT_EQ(rating->isCheckable(), rating->text() == "★★★") << "only the current value carries a mark";
    }

    QMenu* colors = item(*built, "Set Color Label")->menu();
    EXPECT_EQ(titles(*colors), (QStringList{"Red", "Orange", "Yellow", "Approved", "Blue", "Purple", "None"}));
    EXPECT_TRUE(item(*colors, "Approved")->isChecked());
    EXPECT_FALSE(item(*colors, "None")->isChecked());
    EXPECT_FALSE(item(*colors, "None")->isCheckable());
    EXPECT_FALSE(item(*built, "Apply IPTC Template")->isEnabled()) << "no template can be applied";
    EXPECT_TRUE(item(*built, "No Templates") && !item(*built, "No Templates")->isEnabled());
    EXPECT_FALSE(item(*built, "Copy IPTC Metadata")) << "the item's metadata was not read";
}

// Star titles show in the rating colour; "No Rating" and the rows without
// the current value show neither colour nor an empty box.
TEST_F(GridContextMenuOnFolder, RatingTitlesAreDrawnInTheRatingColour)
{
    MediaGridItemPresentation clicked = presentations()[0];
    clicked.rating = 2;
    const auto built = menu(clicked, {clicked});
    QMenu* ratings = item(*built, "Set Rating")->menu();
    ASSERT_NE(ratings, nullptr);
    ratings->ensurePolished();
    ratings->resize(ratings->sizeHint());
    const QImage image = ratings->grab().toImage();
    const QColor rating = themeColor(u"Theme/DomainRating", ratings->palette());
    const auto ratingPixels = [&](const QString& title) {
        const QRect row = ratings->actionGeometry(item(*ratings, title));
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += std::abs(pixel.red() - rating.red()) < 40 && std::abs(pixel.green() - rating.green()) < 40 &&
                         std::abs(pixel.blue() - rating.blue()) < 60;
            }
        }
        return count;
    };
    EXPECT_GT(ratingPixels("★"), 0);
    EXPECT_GT(ratingPixels("★★★★★"), ratingPixels("★"));
    EXPECT_EQ(ratingPixels("No Rating"), 0);
}

TEST_F(GridContextMenuOnFolder, LockAndDeleteLeaveLockedItemsOut)
{
    const auto shown = presentations();
    const std::vector<MediaGridItemPresentation> oneLocked{withState(shown[0], false, true), shown[1], shown[2]};
    const std::vector<MediaGridItemPresentation> allLocked{withState(shown[0], false, true),
                                                           withState(shown[1], false, true)};
    const bool trash = capabilities().contains(MediaEndpointCapabilities::trash);
    const char* deleteTitle = trash ? "Move to Trash" : "Delete Permanently";
    if (!trash && !capabilities().contains(MediaEndpointCapabilities::permanentlyDelete))
        GTEST_SKIP() << "the temporary folder cannot delete";

    const auto some = menu(oneLocked[0], oneLocked);
    if (capabilities().contains(MediaEndpointCapabilities::setUserImmutable)) {
        EXPECT_TRUE(item(*some, "Lock All"));
    }
    ASSERT_TRUE(item(*some, deleteTitle));
    EXPECT_TRUE(item(*some, deleteTitle)->isEnabled());
    EXPECT_FALSE(item(*some, "Selective Delete")) << "no item has a RAW and a non-RAW file";

    const auto locked = menu(allLocked[0], allLocked);
    if (capabilities().contains(MediaEndpointCapabilities::setUserImmutable)) {
        EXPECT_TRUE(item(*locked, "Unlock All"));
    }
    ASSERT_TRUE(item(*locked, deleteTitle));
    EXPECT_FALSE(item(*locked, deleteTitle)->isEnabled()) << "only locked targets";
}

TEST_F(GridContextMenuOnFolder, HostClosuresRunForRenameAndAutoStack)
{
    const auto shown = presentations();
    const auto built = menu(shown[1], {shown[1]});
    item(*built, "Rename Item")->trigger();
    EXPECT_EQ(renames, 1);

    if (folder.tab->allowsStacking()) {
        QAction* surrounding = item(*built, "Auto Stack Surrounding");
        ASSERT_TRUE(surrounding) << "sorted by capture date, one unstacked target";
        surrounding->trigger();
        ASSERT_EQ(autoStacks.size(), 1u);
        EXPECT_EQ(autoStacks.front(), AutoStackMode::surrounding(shown[1].snapshot.cullable.ref));

        const auto several = menu(shown[0], shown);
        EXPECT_TRUE(item(*several, "Auto Stack Selection"));
        ASSERT_TRUE(item(*several, "Stack Selected"));
        item(*several, "Stack Selected")->trigger();
        ASSERT_EQ(app.stacks->calls.size(), 1u);
        EXPECT_EQ(app.stacks->calls.front().operation, "createStack");
        EXPECT_EQ(app.stacks->calls.front().items.size(), 3u);
        EXPECT_FALSE(item(*several, "Unstack")) << "no target is stacked";
    }
}

TEST_F(GridContextMenuOnFolder, CommandsWhoseSheetIsNotBuiltYetAreShownDisabled)
{
    const auto shown = presentations();
    const auto several = menu(shown[0], shown);
    for (const char* title : {"Copy/Move Items", "Rename Items", "Quick Workflow…", "Find & Replace IPTC…"}) {
        SCOPED_TRACE(title);
        QAction* command = item(*several, title);
        ASSERT_TRUE(command);
        EXPECT_FALSE(command->isEnabled());
        command->trigger();
    }
    const AppPresentationState& requests = app.state().presentationState();
    EXPECT_FALSE(requests.mediaTransferPresentation());
    EXPECT_FALSE(requests.quickWorkflowPresentation());
    EXPECT_FALSE(requests.iptcFindReplacePresentation());
    EXPECT_EQ(renames, 0);

    // One item is renamed in place: that needs no sheet.
    const auto single = menu(shown[0], {shown[0]});
    ASSERT_TRUE(item(*single, "Rename Item"));
    EXPECT_TRUE(item(*single, "Rename Item")->isEnabled());
}

TEST_F(GridContextMenuOnFolder, FlagAllWritesOnlyTheUnflaggedTargets)
{
    const auto shown = presentations();
    const std::vector<MediaGridItemPresentation> selected{withState(shown[0], true), shown[1], shown[2]};
    const auto built = menu(selected[0], selected);
    item(*built, "Flag All")->trigger();
    ASSERT_EQ(app.culling->calls.size(), 1u);
    EXPECT_EQ(app.culling->calls.front().command, CullingActionCommand(cullingcommand::ToggleFlag{}));
    ASSERT_EQ(app.culling->calls.front().context.snapshots.size(), 2u);
    EXPECT_EQ(app.culling->calls.front().context.snapshots[0].cullable.ref, shown[1].snapshot.cullable.ref);

    const std::vector<MediaGridItemPresentation> flagged{withState(shown[0], true), withState(shown[1], true)};
    const auto unflag = menu(flagged[0], flagged);
    item(*unflag, "Unflag All")->trigger();
    ASSERT_EQ(app.culling->calls.size(), 2u);
    EXPECT_EQ(app.culling->calls.back().context.snapshots.size(), 2u);
}

TEST_F(GridContextMenuOnFolder, SelectSimilarReplacesTheSelectionWithTheClickedAsAnchor)
{
    auto shown = presentations();
    // Same colour label: every item without a label, anchored on the click.
    MediaGridContextMenu::selectSameColorLabel(folder.tab, shown[1]);
    const auto snapshot = folder.tab->browserStore().snapshot();
    EXPECT_EQ(snapshot->selection().itemIDs.size(), 3);
    ASSERT_TRUE(snapshot->selection().anchorID);
    EXPECT_EQ(snapshot->refByBrowserItemID().value(*snapshot->selection().anchorID), shown[1].snapshot.cullable.ref);
    EXPECT_TRUE(folder.tab->hasUserEstablishedFocus());

    MediaGridItemPresentation rated = shown[2];
    rated.rating = 4;
    MediaGridContextMenu::selectSameRating(folder.tab, rated);
    EXPECT_TRUE(folder.tab->browserStore().snapshot()->selection().itemIDs.isEmpty()) << "no shown item has 4 stars";
}

// Three of four items in one stack written into the folder, shown
// collapsed and then expanded.
TEST_F(GridContextMenuOnFolder, StackItemsFollowTheClickedItemsPlaceInItsStack)
{
    if (!folder.tab->allowsStacking())
        GTEST_SKIP() << "the tab does not show stacks";
    const std::vector<kestrum::CullableRef> members{
        folder.ref(QStringLiteral("c.jpg")), folder.ref(QStringLiteral("a.jpg")), folder.ref(QStringLiteral("b.jpg"))};
    folder.session->hydrateDetails(kestrum::ImageAssetPreference::rawThenProcessed, false, 1, QStringLiteral("test"));
    folder.session->createStack(members, QStringLiteral("S1"), kestrum::ImageAssetPreference::rawThenProcessed,
                                kestrum::XMPWritePolicy::sidecarOnly);
    folder.tab->replaceSourceSnapshots(folder.session->cullables(), folder.session->cullables(), {}, std::nullopt);

    const auto presentationOf = [&](const kestrum::CullableRef& ref) {
        for (const MediaGridItemPresentation& presentation : presentations()) {
            if (presentation.snapshot.cullable.ref == ref)
                return std::optional<MediaGridItemPresentation>(presentation);
        }
        return std::optional<MediaGridItemPresentation>();
    };
    const auto stackTitles = [](const QMenu& built) {
        QStringList found;
        for (const char* title : {"Stack Selected", "Expand Stack", "Collapse Stack", "Set as Stack Hero",
                                  "Dissolve Stack", "Unstack", "Unstack Selected"}) {
            if (item(built, title))
                found << title;
        }
        return found;
    };

    const std::optional<MediaGridItemPresentation> hero = presentationOf(members[0]);
    ASSERT_TRUE(hero && hero->isStackRepresentative);
    EXPECT_FALSE(presentationOf(members[2])) << "a collapsed stack shows its first member only";
    EXPECT_EQ(stackTitles(*menu(*hero, {*hero})), (QStringList{"Expand Stack", "Dissolve Stack", "Unstack"}));

    folder.tab->updateStackDisplayState(QStringLiteral("S1"));
    const std::optional<MediaGridItemPresentation> third = presentationOf(members[2]);
    ASSERT_TRUE(third);
    EXPECT_EQ(stackTitles(*menu(*third, {*third})),
              (QStringList{"Collapse Stack", "Set as Stack Hero", "Dissolve Stack", "Unstack"}));
    const std::optional<MediaGridItemPresentation> second = presentationOf(members[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(stackTitles(*menu(*second, {*second, *third})),
              (QStringList{"Collapse Stack", "Set as Stack Hero", "Dissolve Stack", "Unstack Selected"}))
        << "two members of one stack cannot be stacked again";

    item(*menu(*third, {*third}), "Dissolve Stack")->trigger();
    ASSERT_EQ(app.stacks->calls.size(), 1u);
    EXPECT_EQ(app.stacks->calls.front().operation, "dissolveStacks");
    item(*menu(*third, {*third}), "Set as Stack Hero")->trigger();
    EXPECT_EQ(app.stacks->heroes, std::vector<kestrum::CullableRef>{members[2]});
}

TEST_F(GridContextMenuOnFolder, CopiedMetadataCanBePastedFromTheNextMenu)
{
    MediaGridItemPresentation clicked = withState(presentations()[0], false);
    clicked.snapshot.details->metadata->payload.iptcCore.headline = QStringLiteral("Harbour");
    const auto first = menu(clicked, {clicked});
    ASSERT_TRUE(item(*first, "Copy IPTC Metadata"));
    const auto two = menu(clicked, {clicked, presentations()[1]});
    EXPECT_FALSE(item(*two, "Copy IPTC Metadata")) << "only one target is copied";

    item(*first, "Copy IPTC Metadata")->trigger();
    const auto next = menu(presentations()[1], {});
    ASSERT_TRUE(item(*next, "Paste IPTC Metadata"));
    EXPECT_TRUE(item(*next, "Paste IPTC Metadata")->isEnabled());
}

// A real write: the flag lands in the file's XMP and the session reads it
// back.
TEST(GridContextMenuWrites, FlagReachesTheFolderAndTheNextMenuOffersToUnflag)
{
    test::AppStateFixture app;
    app.dependencies.cullingActionCoordinator = std::make_shared<CullingActionCoordinator>();
    test::FolderTab folder{{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}};
    app.state().tabManager().restoreTabs({folder.tab}, 0);
    const auto shown = folder.tab->browserStore().snapshot()->presentations();
    std::unique_ptr<QMenu> built(
        MediaGridContextMenu::make(app.state(), folder.tab, shown[0], {shown[0]}, {}, {}, nullptr));
    item(*built, "Flag")->trigger();
    const kestrum::CullableRef ref = shown[0].snapshot.cullable.ref;
    const kestrum::CullableRef other = shown[1].snapshot.cullable.ref;
    const auto flagged = [](const std::optional<kestrum::SessionCullable>& item) {
        return item && item->details && item->details->metadata &&
               item->details->metadata->payload.vantrel.isFlagged.value_or(false);
    };
    EXPECT_TRUE(flagged(folder.tab->sourceSnapshotForRef(ref))) << "the tab shows the flag at once";
    // Read back from the file by a fresh session once the write has landed.
    const test::FolderRuntime reread = test::folderRuntime(folder.folder.path());
    reread.session->loadCullables();
    const auto readBack = [&](const kestrum::CullableRef& wanted) {
        for (const auto& candidate : reread.session->cullables()) {
            if (candidate.cullable.ref.rawValue == wanted.rawValue)
                return reread.session->details(candidate.cullable.ref, kestrum::ImageAssetPreference::rawThenProcessed);
        }
        return std::optional<kestrum::SessionCullable>();
    };
    EXPECT_TRUE(test::waitFor([&] { return flagged(readBack(ref)); }));
    EXPECT_FALSE(flagged(readBack(other)));
    // The tab now shows the item flagged: the next menu offers to unflag it.
    for (const MediaGridItemPresentation& again : folder.tab->browserStore().snapshot()->presentations()) {
        if (again.snapshot.cullable.ref != ref)
            continue;
        std::unique_ptr<QMenu> next(
            MediaGridContextMenu::make(app.state(), folder.tab, again, {again}, {}, {}, nullptr));
        EXPECT_TRUE(item(*next, "Unflag All"));
    }
}

TEST(GridContextMenuSources, SourcesWithoutCapabilitiesOfferLess)
{
    struct Case {
        const char* name;
        MediaSourceSelection selection;
        const char* transfer;
    };
    const Case cases[] = {
        {"camera", test::cameraSelection(), "Export Item"},
        {"FTP", test::ftpSelection(FTPSourceOpenMode::browseAndWatch), "Export Item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::AppStateFixture app;
        test::ScriptedSourceTab source(c.selection, {QStringLiteral("one"), QStringLiteral("two")});
        const auto shown = source.tab->browserStore().snapshot()->presentations();
        ASSERT_FALSE(shown.empty());
        std::unique_ptr<QMenu> built(
            MediaGridContextMenu::make(app.state(), source.tab, shown[0], {}, {}, {}, nullptr));
        ASSERT_TRUE(built);
        for (const char* title : {"Set Rating", "Set Color Label", "Flag", "Favorite", "Reject"}) {
            ASSERT_TRUE(item(*built, title)) << title;
            EXPECT_FALSE(item(*built, title)->isEnabled()) << title << " needs metadata updates";
        }
        EXPECT_TRUE(item(*built, c.transfer));
        for (const char* title : {"Rename Item", "Set Finder Label", "Lock", "Move to Trash", "Delete from Camera…",
                                  "Show in File Manager", "Stack Selected"})
            EXPECT_FALSE(item(*built, title)) << title;
        EXPECT_FALSE(built->actions().last()->isSeparator());
    }
}

TEST(GridContextMenuFramework, TrailingSeparatorsGoAndTargetsAreUniqueItems)
{
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Two"));
    menu.addSeparator();
    menu.addSeparator();
    MediaGridContextMenu::removeTrailingSeparators(menu);
    EXPECT_EQ(titles(menu), (QStringList{"One", "-", "Two"}));

    const auto items = test::GridCellItem{};
    MediaGridItemPresentation raw = items.presentation();
    MediaGridItemPresentation processed = raw;
    processed.id = QStringLiteral("representation:processed");
    EXPECT_EQ(MediaGridContextMenu::targets({raw, processed}).size(), 1u) << "two cells of one item are one target";
    EXPECT_EQ(MediaGridContextMenu::targetPresentations(raw, {}).size(), 1u);
}

} // namespace grid_context_menu_tests
} // namespace vantrel
