#include "app/culling/CullingSelectionCoordinator.h"

#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/MediaAsset.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/TabFolderSession.h"
#include "tests/app/support/TabItems.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantrel {
namespace culling_selection_tests {

using kestrum::ColorLabel;
using kestrum::SessionCullable;
using Selection = CullingSelectionCoordinator::DisplayedSelection;
using Kind = Selection::Kind;

const kestrum::MediaEndpointID testEndpoint{QStringLiteral("test")};

// An item named `name` with a JPEG (and a RAW file when asked) whose
// metadata and EXIF data `edit` fills in; no edit means nothing was read.
SessionCullable item(const QString& name, std::function<void(kestrum::CullableDetails&)> edit = {}, bool raw = false)
{
    kestrum::Cullable cullable;
    cullable.ref = kestrum::CullableRef{testEndpoint, name};
    cullable.baseName = name;
    if (raw)
        cullable.assets.emplace_back(kestrum::MediaAssetRef{testEndpoint, name + QStringLiteral(".CR3")},
                                     kestrum::MediaAssetKind::raw);
    cullable.assets.emplace_back(kestrum::MediaAssetRef{testEndpoint, name + QStringLiteral(".JPG")},
                                 kestrum::MediaAssetKind::processed);
    if (!edit)
        return SessionCullable(std::move(cullable));
    kestrum::CullableDetails details;
    details.ref = cullable.ref;
    details.metadata = kestrum::CullableMetadata{cullable.ref, {}, {}};
    details.exif = kestrum::MediaAssetEXIFData{};
    edit(details);
    return SessionCullable(std::move(cullable), std::move(details));
}

kestrum::XMPPayload& payload(kestrum::CullableDetails& details)
{
    return details.metadata->payload;
}

TEST(CullingSelectionMatching, ItemsMatchByWhatTheyShow)
{
    const QDateTime lower(QDate(2024, 5, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime upper = lower.addDays(1);
    const auto rated = [](std::int64_t rating) {
        return item(QStringLiteral("r"), [rating](auto& d) { payload(d).workflow.rating = rating; });
    };
    const auto takenAt = [](QDateTime date) {
        return item(QStringLiteral("t"), [date](auto& d) { d.exif->data.dateTimeOriginal = date; });
    };
    const auto oriented = [](kestrum::EXIFOrientation orientation) {
        return item(QStringLiteral("o"), [orientation](auto& d) { d.exif->data.orientation = orientation; });
    };
    const auto cropped = [](std::function<void(kestrum::XMPCrop&)> edit) {
        return item(QStringLiteral("c"), [edit](auto& d) {
            kestrum::XMPCrop& crop = payload(d).crop;
            crop.hasCrop = true;
            crop.left = 0.1;
            crop.top = 0.1;
            crop.right = 0.9;
            crop.bottom = 0.9;
            edit(crop);
        });
    };
    struct Case {
        const char* name;
        Selection criterion;
        SessionCullable item;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"rating 0 without metadata", Selection::ofRating(0), item(QStringLiteral("n")), true},
        {"rating 0 without a rating", Selection::ofRating(0), item(QStringLiteral("n"), [](auto&) {}), true},
        {"rejected is not rating 0", Selection::ofRating(0), rated(-1), false},
        {"rating exactly", Selection::ofRating(3), rated(3), true},
        {"rejected", Selection::of(Kind::rejected), rated(-1), true},
        {"unrated is not rejected", Selection::of(Kind::rejected), item(QStringLiteral("n")), false},
        {"no label is none", Selection::ofColorLabel(ColorLabel::none), item(QStringLiteral("n")), true},
        {"label", Selection::ofColorLabel(ColorLabel::red),
         item(QStringLiteral("l"), [](auto& d) { payload(d).workflow.label = ColorLabel::red; }), true},
        {"other label", Selection::ofColorLabel(ColorLabel::none),
         item(QStringLiteral("l"), [](auto& d) { payload(d).workflow.label = ColorLabel::red; }), false},
        {"flagged", Selection::of(Kind::flagged),
         item(QStringLiteral("f"), [](auto& d) { payload(d).vantrel.isFlagged = true; }), true},
        {"flag false", Selection::of(Kind::flagged),
         item(QStringLiteral("f"), [](auto& d) { payload(d).vantrel.isFlagged = false; }), false},
        {"favourite", Selection::of(Kind::favorited),
         item(QStringLiteral("v"), [](auto& d) { payload(d).vantrel.isFavorite = true; }), true},
        {"at the lower bound", Selection::ofCaptureDateRange(lower, upper), takenAt(lower), true},
        {"at the upper bound", Selection::ofCaptureDateRange(lower, upper), takenAt(upper), false},
        {"no capture time", Selection::ofCaptureDateRange(lower, upper), item(QStringLiteral("n")), false},
        {"crop", Selection::of(Kind::cropped), cropped([](auto&) {}), true},
        {"crop already applied", Selection::of(Kind::cropped), cropped([](auto& c) { c.alreadyApplied = true; }),
         false},
        {"crop applied false", Selection::of(Kind::cropped), cropped([](auto& c) { c.alreadyApplied = false; }), true},
        {"crop without bottom", Selection::of(Kind::cropped), cropped([](auto& c) { c.bottom.reset(); }), false},
        {"mirrored", Selection::of(Kind::rotated), oriented(kestrum::EXIFOrientation::mirrored), true},
        {"rotated", Selection::of(Kind::rotated), oriented(kestrum::EXIFOrientation::rotate90CCW), true},
        {"normal", Selection::of(Kind::rotated), oriented(kestrum::EXIFOrientation::normal), false},
        {"unknown", Selection::of(Kind::rotated), oriented(kestrum::EXIFOrientation::unknown), false},
        {"GPS", Selection::of(Kind::hasGPS),
         item(QStringLiteral("g"),
              [](auto& d) {
                  d.exif->data.gpsLatitude = 48.1;
                  d.exif->data.gpsLongitude = 11.5;
              }),
         true},
        {"latitude only", Selection::of(Kind::hasGPS),
         item(QStringLiteral("g"), [](auto& d) { d.exif->data.gpsLatitude = 48.1; }), false},
        {"RAW file", Selection::of(Kind::raw), item(QStringLiteral("w"), {}, true), true},
        {"JPEG only", Selection::of(Kind::raw), item(QStringLiteral("j")), false},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(testCase.criterion.matches(testCase.item), testCase.matches) << testCase.name;
}

// The raw refs of the selected cells and of the anchor's cell.
std::pair<QStringList, std::optional<QString>> selectedCells(const TabContext& tab)
{
    const auto snapshot = tab.browserStore().snapshot();
    QStringList cells;
    std::optional<QString> anchor;
    for (std::size_t i = 0; i < snapshot->browserItemIDs().size(); ++i) {
        const BrowserItemID& id = snapshot->browserItemIDs()[i];
        const QString cell = snapshot->presentations()[i].representedAsset
                                 ? snapshot->presentations()[i].representedAsset->ref.rawValue
                                 : snapshot->refs()[i].rawValue;
        if (snapshot->selection().itemIDs.contains(id))
            cells << cell;
        if (snapshot->selection().anchorID == id)
            anchor = cell;
    }
    return {cells, anchor};
}

TEST(CullingSelectionCommands, SelectingByStateReplacesTheSelection)
{
    auto tab = TabContext::create();
    const std::vector<SessionCullable> items = {
        item(QStringLiteral("a"), [](auto& d) { payload(d).workflow.rating = -1; }),
        item(QStringLiteral("b")),
        item(QStringLiteral("c"), [](auto& d) { payload(d).workflow.rating = 2; }),
        item(QStringLiteral("d"), [](auto&) {}),
    };
    tab->browserStore().replaceSourceSnapshots(items);
    tab->browserStore().setProjectedSnapshots(items);
    tab->applyProjection();
    CullingSelectionCoordinator coordinator;

    tab->selectRawRefs({QStringLiteral("c")}, QStringLiteral("c"));
    tab->setHasUserEstablishedFocus(false);
    // Nothing matches: the selection is cleared, the focus flag left alone.
    coordinator.selectMatching(Selection::of(Kind::flagged), tab);
    EXPECT_EQ(selectedCells(*tab), std::make_pair(QStringList{}, std::optional<QString>{}));
    EXPECT_FALSE(tab->hasUserEstablishedFocus());

    coordinator.selectMatching(Selection::ofRating(0), tab);
    EXPECT_EQ(selectedCells(*tab), std::make_pair(QStringList{QStringLiteral("b"), QStringLiteral("d")},
                                                  std::optional(QStringLiteral("b"))));
    EXPECT_TRUE(tab->hasUserEstablishedFocus());

    coordinator.selectMatching(Selection::of(Kind::rejected), nullptr);
    EXPECT_EQ(selectedCells(*tab).first.size(), 2);
}

TEST(CullingSelectionCommands, WithRAWAndNonRAWApartOnlyRAWCellsAreRAW)
{
    auto tab = TabContext::create();
    tab->setSeparatesRAWAndNonRAW(true);
    const std::vector<SessionCullable> items = {
        item(
            QStringLiteral("a"), [](auto& d) { payload(d).workflow.rating = 4; }, true),
        item(QStringLiteral("b"), {}, true),
        item(QStringLiteral("c")),
    };
    tab->browserStore().replaceSourceSnapshots(items);
    tab->browserStore().setProjectedSnapshots(items);
    tab->applyProjection();
    ASSERT_TRUE(tab->showsSeparateRepresentations());
    CullingSelectionCoordinator coordinator;

    coordinator.selectMatching(Selection::of(Kind::raw), tab);
    EXPECT_EQ(selectedCells(*tab).first, (QStringList{QStringLiteral("a.CR3"), QStringLiteral("b.CR3")}));
    coordinator.selectMatching(Selection::ofRating(4), tab);
    EXPECT_EQ(selectedCells(*tab).first, (QStringList{QStringLiteral("a.CR3"), QStringLiteral("a.JPG")}));
}

TEST(CullingSelectionCommands, MenuStateFollowsTheItemsAndWhatTheSourceAllows)
{
    CullingSelectionCoordinator coordinator;
    EXPECT_EQ(coordinator.menuState({}), CullingSelectionCoordinator::MenuState{});

    test::TabFolderSession folder({QStringLiteral("a")});
    folder.install();
    CullingSelectionCoordinator::Context fullView{folder.tab, true, std::nullopt};
    EXPECT_FALSE(coordinator.menuState(fullView).hasSelection);
    EXPECT_TRUE(CullingSelectionCoordinator::targets(fullView).empty());

    fullView.fullViewFocusedSnapshot = item(QStringLiteral("s"), [](auto& d) {
        payload(d).vantrel.isFlagged = true;
        payload(d).vantrel.stackId = QStringLiteral("stack-1");
        payload(d).vantrel.stackPosition = 2;
    });
    CullingSelectionCoordinator::MenuState state = coordinator.menuState(fullView);
    EXPECT_TRUE(state.hasSelection);
    EXPECT_TRUE(state.canWriteMetadata);
    EXPECT_TRUE(state.canUnflag);
    EXPECT_FALSE(state.canFlag);
    EXPECT_TRUE(state.canLock);
    EXPECT_FALSE(state.canUnlock);
    EXPECT_FALSE(state.canCreateStack);
    EXPECT_TRUE(state.canSetStackHero);
    EXPECT_EQ(state.stackedCount, 1);
    EXPECT_EQ(state.selectedStackCount, 1);
    EXPECT_TRUE(state.canToggleStackExpansion);
    EXPECT_TRUE(CullingSelectionCoordinator::canSetStackHero(fullView));
    EXPECT_EQ(coordinator.stackIdentifiers(fullView), QSet<QString>{QStringLiteral("stack-1")});

    // A read-only source: nothing that writes, while the stacks still expand.
    std::dynamic_pointer_cast<kestrum::FilesystemEndpoint>(folder.runtime.endpoint)
        ->setCapabilities(kestrum::MediaEndpointCapabilities::trash);
    state = coordinator.menuState(fullView);
    EXPECT_FALSE(state.canWriteMetadata);
    EXPECT_FALSE(state.canFlag || state.canUnflag || state.canLock || state.canSetFinderTag);
    EXPECT_FALSE(state.canSetStackHero || state.canCreateStack || state.hasStacks);
    EXPECT_EQ(state.stackedCount, 0);
    EXPECT_EQ(state.selectedStackCount, 0);
    EXPECT_TRUE(state.canToggleStackExpansion);
    EXPECT_TRUE(CullingSelectionCoordinator::canSetStackHero(fullView));

    // The first item of its stack cannot become it.
    fullView.fullViewFocusedSnapshot = item(QStringLiteral("h"), [](auto& d) {
        payload(d).vantrel.stackId = QStringLiteral("stack-1");
        payload(d).vantrel.stackPosition = 0;
    });
    EXPECT_FALSE(CullingSelectionCoordinator::canSetStackHero(fullView));
}

} // namespace culling_selection_tests
} // namespace vantrel
