#include "app/grid/MediaGridCellItem.h"

#include "app/common/InterfaceFont.h"
#include "app/grid/MediaGridCellLayout.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "tests/app/grid/GridCellTestItems.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using Cell = MediaGridCellItem;
using test::GridCellItem;

struct ItemState {
    qint64 rating = 0;
    bool rejected = false;
    bool flagged = false;
    bool favorite = false;
    kestrum::ColorLabel label = kestrum::ColorLabel::none;
};

MediaGridItemPresentation itemWith(const ItemState& state)
{
    GridCellItem item;
    item.payload.workflow.rating = state.rejected ? -1 : state.rating;
    if (state.label != kestrum::ColorLabel::none)
        item.payload.workflow.label = state.label;
    item.payload.vantrel.isFlagged = state.flagged;
    item.payload.vantrel.isFavorite = state.favorite;
    return item.presentation();
}

// A cell with its frame, configured for `presentation` without a session.
struct CellFixture {
    explicit CellFixture(const MediaGridItemPresentation& presentation, Cell::HostConfiguration host = {})
    {
        cell.setBounds(QRectF(0, 0, 200, 200));
        configure(presentation, std::move(host));
    }
    void configure(const MediaGridItemPresentation& presentation, Cell::HostConfiguration host = {})
    {
        host.actions = recordingActions();
        cell.configure(presentation, host, {});
    }
    MediaGridItemActions recordingActions()
    {
        MediaGridItemActions actions;
        actions.setRating = [this](const auto& item, qint64 rating) {
            calls << item.id + QStringLiteral(" rating ") + QString::number(rating);
        };
        actions.setColorLabel = [this](const auto& item, kestrum::ColorLabel label) {
            calls << item.id + QStringLiteral(" label ") + kestrum::englishName(label);
        };
        actions.toggleFlag = [this](const auto& item) { calls << item.id + QStringLiteral(" flag"); };
        actions.toggleFavorite = [this](const auto& item) { calls << item.id + QStringLiteral(" favorite"); };
        actions.toggleReject = [this](const auto& item) { calls << item.id + QStringLiteral(" reject"); };
        actions.unlock = [this](const auto& item) { calls << item.id + QStringLiteral(" unlock"); };
        actions.toggleStackExpansion = [this](const auto& item) { calls << item.id + QStringLiteral(" stack"); };
        return actions;
    }
    MediaGridCellLayout layout() const { return MediaGridCellLayout::make(cell); }

    std::shared_ptr<MediaGridThumbnailCache> cache = std::make_shared<MediaGridThumbnailCache>(1 << 24);
    Cell cell{cache, nullptr};
    QStringList calls;
};

TEST(MediaGridCellItemTest, FooterShowsWhatIsSetAtRestAndEverythingOnHover)
{
    struct Case {
        const char* name;
        ItemState state;
        bool hovering;
        Cell::ControlVisibility expected;
    };
    const Case cases[] = {
        {"plain at rest", {}, false, {}},
        {"plain hovered", {}, true, {true, true, false, true, true, true, false}},
        {"flagged at rest: flag at the trailing edge", {.flagged = true}, false, {false, true, true}},
        {"favourite without label: at the leading edge",
         {.favorite = true},
         false,
         {.favorite = true, .favoriteAtLeadingEdge = true}},
        {"favourite with label: after the badge",
         {.favorite = true, .label = kestrum::ColorLabel::red},
         false,
         {.colorBadge = true, .favorite = true}},
        {"rated", {.rating = 2}, false, {.starRating = true}},
        {"rejected", {.rejected = true}, false, {.reject = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellFixture fixture(itemWith(c.state));
        fixture.cell.setHovering(c.hovering);
        EXPECT_EQ(fixture.cell.controlVisibility(), c.expected);
    }
}

TEST(MediaGridCellItemTest, BackgroundFollowsTheFirstMatchingState)
{
    const PhotoStateColors colors = PhotoStateColors::defaultColors();
    QColor unfocusedSelection = colors.selectionBackground;
    unfocusedSelection.setAlphaF(unfocusedSelection.alphaF() * 0.53f);
    QColor selectedRejection = colors.rejectionBackground;
    selectedRejection.setAlphaF(std::max(selectedRejection.alphaF(), colors.selectionBackground.alphaF()));
    struct Case {
        const char* name;
        ItemState state;
        bool selected;
        bool focused;
        bool comparison;
        bool zen;
        QColor expected;
        double cellAlpha;
    };
    const Case cases[] = {
        {"plain", {}, false, true, false, false, QColor(), 1},
        {"selected with focus", {}, true, true, false, false, colors.selectionBackground, 1},
        {"selected without focus", {}, true, false, false, false, unfocusedSelection, 0.88},
        {"rejected", {.rejected = true}, false, true, false, false, colors.rejectionBackground, 1},
        {"rejected and selected", {.rejected = true}, true, true, false, false, selectedRejection, 1},
        {"comparison in zen mode", {}, false, true, true, true, colors.comparisonBackground, 1},
        {"zen, not selected", {.rejected = true}, false, true, false, true, QColor(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cell::HostConfiguration host;
        host.hasKeyboardFocus = c.focused;
        host.isComparison = c.comparison;
        host.isZenMode = c.zen;
        CellFixture fixture(itemWith(c.state), host);
        fixture.cell.setSelected(c.selected);
        EXPECT_EQ(fixture.cell.backgroundColor(), c.expected);
        EXPECT_DOUBLE_EQ(fixture.cell.cellAlpha(), c.cellAlpha);
    }
}

TEST(MediaGridCellItemTest, ControlsCallTheHostActionsWithTheRatingRule)
{
    CellFixture fixture(itemWith({.rating = 3}));
    fixture.cell.setHovering(true);
    const MediaGridCellLayout layout = fixture.layout();
    ASSERT_TRUE(layout.starRating && layout.flagButton && layout.rejectButton && layout.favoriteButton);
    auto star = [&](int n) { return MediaGridCellLayout::starRect(*layout.starRating, n).center(); };
    EXPECT_TRUE(fixture.cell.click(star(3)));
    EXPECT_TRUE(fixture.cell.click(star(4)));
    EXPECT_TRUE(fixture.cell.click(layout.flagButton->center()));
    EXPECT_TRUE(fixture.cell.click(layout.rejectButton->center()));
    EXPECT_TRUE(fixture.cell.click(layout.favoriteButton->center()));
    fixture.cell.selectColorLabel(kestrum::ColorLabel::green);
    EXPECT_FALSE(fixture.cell.click(layout.thumbnail.center()));
    EXPECT_EQ(fixture.calls, QStringList({"IMG_0001 rating 0", "IMG_0001 rating 4", "IMG_0001 flag", "IMG_0001 reject",
                                          "IMG_0001 favorite", "IMG_0001 label Green"}));
}

TEST(MediaGridCellItemTest, WithoutMetadataEditingTheFooterIsDimmedAndInert)
{
    Cell::HostConfiguration host;
    host.allowsMetadataEditing = false;
    CellFixture fixture(itemWith({.rating = 2}), host);
    fixture.cell.setHovering(true);
    const MediaGridCellLayout layout = fixture.layout();
    EXPECT_DOUBLE_EQ(fixture.cell.footerAlpha(), 0.45);
    EXPECT_FALSE(fixture.cell.click(MediaGridCellLayout::starRect(*layout.starRating, 5).center()));
    EXPECT_FALSE(fixture.cell.click(layout.flagButton->center()));
    fixture.cell.selectColorLabel(kestrum::ColorLabel::red);
    EXPECT_TRUE(fixture.calls.isEmpty());
}

TEST(MediaGridCellItemTest, HeaderControlsShowTheItemAndCallTheirActions)
{
    GridCellItem locked;
    kestrum::SessionCullable item = test::tabItem("stacked");
    kestrum::MediaAsset asset(kestrum::MediaAssetRef{kestrum::MediaEndpointID{"test"}, "file:///x/stacked.jpg"},
                              kestrum::MediaAssetKind::processed, QStringLiteral("stacked.jpg"), std::nullopt,
                              std::nullopt, true, {}, 6);
    item.cullable.assets.push_back(asset);
    kestrum::StackDisplayItem display = test::displayItem(item);
    display.stack = kestrum::CullableStack{};
    display.isStackRepresentative = true;
    display.stackCount = 3;
    const auto presentation =
        MediaGridItemPresentation::fromDisplayItem(display, 0, 0, false, false, std::nullopt, std::nullopt);
    CellFixture fixture(presentation);
    EXPECT_EQ(fixture.cell.extensionText(), "JPG");
    EXPECT_EQ(fixture.cell.nameText(), "stacked");
    EXPECT_TRUE(fixture.cell.showsLockButton());
    EXPECT_EQ(fixture.cell.stackBadgeText(), "3");
    EXPECT_EQ(fixture.cell.finderLabel(), kestrum::FinderLabel::red);
    EXPECT_EQ(fixture.cell.finderLabelToolTip(), "Red Finder label");
    const MediaGridCellLayout layout = fixture.layout();
    ASSERT_TRUE(layout.lockButton && layout.stackBadge && layout.finderTag);
    EXPECT_TRUE(fixture.cell.click(layout.lockButton->center()));
    EXPECT_TRUE(fixture.cell.click(layout.stackBadge->center()));
    EXPECT_EQ(fixture.calls, QStringList({"stacked unlock", "stacked stack"}));
    EXPECT_EQ(fixture.cell.backgroundColor(), PhotoStateColors::defaultColors().stackBackground);

    fixture.configure(itemWith({}));
    EXPECT_EQ(fixture.cell.finderLabelToolTip(), "");
    EXPECT_FALSE(fixture.layout().finderTag.has_value());
}

TEST(MediaGridCellItemTest, ButtonStatesChangeOnlyOnRealChangesAndResetForReuse)
{
    CellFixture fixture(itemWith({.flagged = true}));
    const int afterFirst = fixture.cell.buttonUpdateCount();
    fixture.cell.setDisplayedFlagState(true);
    EXPECT_EQ(fixture.cell.buttonUpdateCount(), afterFirst);
    fixture.cell.prepareForReuse();
    EXPECT_FALSE(fixture.cell.displayedFlagState().has_value());
    fixture.cell.setDisplayedFlagState(true);
    EXPECT_EQ(fixture.cell.buttonUpdateCount(), afterFirst + 1);
}

TEST(MediaGridCellItemTest, ReuseClearsTheItemButKeepsFocusAndComparison)
{
    Cell::HostConfiguration host;
    host.hasKeyboardFocus = false;
    host.isComparison = true;
    host.isZenMode = true;
    CellFixture fixture(itemWith({.rating = 4}), host);
    fixture.cell.prepareForReuse();
    EXPECT_FALSE(fixture.cell.currentID().has_value());
    EXPECT_FALSE(fixture.cell.presentation().has_value());
    EXPECT_EQ(fixture.cell.starRating(), 0);
    EXPECT_FALSE(fixture.cell.isZenMode());
    EXPECT_FALSE(fixture.cell.hasKeyboardFocus());
    EXPECT_TRUE(fixture.cell.isComparison());
    EXPECT_FALSE(fixture.cell.click(QPointF(100, 190))) << "a cell without an item calls nothing";
    EXPECT_TRUE(fixture.calls.isEmpty());
}

TEST(MediaGridCellItemTest, ZenModeHidesHeaderAndFooterAndTheThumbnailTakesTheSpace)
{
    Cell::HostConfiguration host;
    host.isZenMode = true;
    CellFixture fixture(itemWith({}), host);
    const MediaGridCellLayout layout = fixture.layout();
    EXPECT_FALSE(layout.header.has_value());
    EXPECT_FALSE(layout.footer.has_value());
    EXPECT_EQ(layout.thumbnail, QRectF(6, 4, 188, 192));
    EXPECT_EQ(fixture.cell.borderWidth(), 0);
}

TEST(MediaGridCellItemTest, InlineRenameCommitsOnceAndKeepsTheHeaderWhileEditing)
{
    Cell::HostConfiguration host;
    host.isZenMode = true;
    CellFixture fixture(itemWith({}), host);
    QStringList committed;
    fixture.cell.beginRename([&committed](const QString& name) { committed << name; });
    EXPECT_TRUE(fixture.cell.isRenaming());
    EXPECT_EQ(fixture.cell.renameText(), "IMG_0001");
    EXPECT_FALSE(fixture.cell.isHeaderHidden());
    EXPECT_FALSE(fixture.cell.nameEditorRect().isEmpty());

    fixture.configure(itemWith({.rating = 1}), host);
    EXPECT_FALSE(fixture.cell.isHeaderHidden()) << "a reconfiguration keeps the editor's header";

    fixture.cell.finishRename(true, "");
    fixture.cell.finishRename(true, "again");
    EXPECT_EQ(committed, QStringList({""}));
    EXPECT_TRUE(fixture.cell.isHeaderHidden());

    fixture.cell.beginRename([&committed](const QString& name) { committed << name; });
    fixture.cell.finishRename(false, "typed");
    EXPECT_EQ(committed, QStringList({""})) << "Escape commits nothing";
    EXPECT_EQ(fixture.cell.nameText(), "IMG_0001");
}

TEST(MediaGridCellItemTest, OverlaysAreMadeOnlyWhenNeededAndThenKept)
{
    Cell::HostConfiguration host;
    host.overlays.showsImageNumber = false;
    CellFixture fixture(itemWith({}), host);
    EXPECT_FALSE(fixture.cell.supplementalOverlays().has_value());

    host.overlays.operationFailureMessage = QStringLiteral("Move: The file is locked.");
    host.overlays.binBadge = BinAssignmentBadge{2, QStringLiteral("Keepers")};
    host.overlays.comparisonPaneText = QStringLiteral("1·2");
    host.overlays.ordinalText = QStringLiteral("3");
    fixture.configure(itemWith({}), host);
    ASSERT_TRUE(fixture.cell.supplementalOverlays().has_value());
    const auto& overlays = *fixture.cell.supplementalOverlays();
    EXPECT_EQ(overlays.operationFailureMessage, "Move: The file is locked.");
    EXPECT_EQ(overlays.binBadge->slot, 2);
    EXPECT_EQ(BinAssignmentBadge::tooltipText(2, "Keepers"), "Assigned to Bin 2: Keepers");
    EXPECT_EQ(overlays.comparisonPaneFontSize, 22);
    EXPECT_EQ(overlays.groupOrdinalText, "#3");

    fixture.configure(itemWith({}), Cell::HostConfiguration{});
    ASSERT_TRUE(fixture.cell.supplementalOverlays().has_value()) << "overlays stay once made";
    EXPECT_FALSE(fixture.cell.supplementalOverlays()->operationFailureMessage.has_value());
    EXPECT_FALSE(fixture.cell.supplementalOverlays()->binBadge.has_value());
    EXPECT_EQ(fixture.cell.supplementalOverlays()->comparisonPaneFontSize, 36);
}

TEST(MediaGridCellItemTest, ImageNumberSizeFollowsTheThumbnailHeight)
{
    struct Case {
        double thumbnailHeight;
        double expected;
    };
    const double bars = 4 + 4 + 2 * (MediaGridCellLayout::barHeight() + 4);
    const Case cases[] = {{100, 18}, {300, 45}, {1000, 84}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thumbnailHeight);
        Cell::HostConfiguration host;
        host.overlays.showsImageNumber = true;
        CellFixture fixture(itemWith({}), host);
        fixture.cell.setBounds(QRectF(0, 0, 200, c.thumbnailHeight + bars));
        EXPECT_NEAR(fixture.cell.lastImageNumberFontSize(), c.expected, 0.01);
        ASSERT_TRUE(fixture.cell.supplementalOverlays());
        EXPECT_EQ(fixture.cell.supplementalOverlays()->imageNumberLabel.font().pixelSize(),
                  interfaceFontPixelSize(c.expected));
    }
}

TEST(MediaGridCellItemTest, ClicksOnTheImageNumberReachTheThumbnail)
{
    Cell::HostConfiguration host;
    host.overlays.showsImageNumber = true;
    CellFixture fixture(itemWith({}), host);
    fixture.cell.setBounds(QRectF(0, 0, 200, 240));
    const std::optional<QRectF> number = fixture.cell.imageNumberRect();
    ASSERT_TRUE(number);
    EXPECT_FALSE(number->isEmpty());
    const QRectF thumbnail = MediaGridCellLayout::make(fixture.cell).thumbnail;
    EXPECT_EQ(number->topLeft(), thumbnail.topLeft() + QPointF(4, 4));
    EXPECT_EQ(fixture.cell.hitTest(number->center()).control, Cell::Control::thumbnail);

    host.overlays.showsImageNumber = false;
    fixture.configure(itemWith({}), host);
    EXPECT_FALSE(fixture.cell.imageNumberRect()) << "a hidden number takes no room";
}

} // namespace
} // namespace vantrel
