#include "app/grid/MediaGridCollectionCoordinator.h"

#include "app/grid/MediaGridCellItem.h"
#include "tests/app/grid/MediaGridCollectionCoordinatorCellsFixture.h"

#include <QLineEdit>
#include <QScreen>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using Cell = MediaGridCellItem;
using test::CoordinatorFixture;

TEST(MediaGridCollectionCoordinatorCellsTest, ConfigurationReachesTheCell)
{
    struct Case {
        const char* name;
        bool zen;
        bool imageNumbers;
        bool editing;
        bool separateRepresentations;
        bool numberShown;
    };
    const Case cases[] = {
        {"plain", false, false, true, false, false},           {"numbers", false, true, true, false, true},
        {"zen hides numbers", true, true, true, false, false}, {"no editing", false, false, false, false, false},
        {"separate files", false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorFixture fixture;
        fixture.value.configuration.isZenMode = c.zen;
        fixture.value.configuration.showImageNumbers = c.imageNumbers;
        fixture.value.configuration.allowsMetadataEditing = c.editing;
        fixture.value.configuration.showsSeparateRepresentations = c.separateRepresentations;
        fixture.value.configuration.stateColors.selectionBackground = QColor(10, 20, 30);
        Cell cell(fixture.cache, nullptr);
        fixture.coordinator().configureCell(cell, fixture.presentation(0));

        EXPECT_EQ(cell.currentID(), fixture.presentation(0).id);
        EXPECT_EQ(cell.isZenMode(), c.zen);
        EXPECT_EQ(cell.allowsMetadataEditing(), c.editing);
        EXPECT_DOUBLE_EQ(cell.footerAlpha(), c.editing ? 1.0 : 0.45);
        EXPECT_EQ(cell.showsRepresentationBorder(), c.separateRepresentations);
        EXPECT_EQ(cell.representationBorderOrientation(), Qt::Horizontal);
        EXPECT_FALSE(cell.isComparison());
        EXPECT_TRUE(cell.showsMetadataOverlays());
        EXPECT_EQ(cell.stateColors().selectionBackground, QColor(10, 20, 30));
        // The first item's display number is 0, shown as it is.
        if (c.numberShown) {
            ASSERT_TRUE(cell.supplementalOverlays());
            EXPECT_FALSE(cell.supplementalOverlays()->imageNumberLabel.isHidden());
            EXPECT_EQ(cell.supplementalOverlays()->imageNumberLabel.text(), QStringLiteral("0"));
        } else {
            EXPECT_FALSE(cell.supplementalOverlays()) << "no overlay is made for an item that needs none";
        }
    }
}

TEST(MediaGridCollectionCoordinatorCellsTest, BadgesAndFailuresAreLookedUpByTheirKeys)
{
    CoordinatorFixture fixture;
    const MediaGridItemPresentation& first = fixture.presentation(0);
    const MediaGridItemPresentation& second = fixture.presentation(1);
    fixture.value.binAssignmentBadges.insert(first.id, BinAssignmentBadge{2, QStringLiteral("Keepers")});
    fixture.value.operationFailureMessages.insert(second.snapshot.cullable.ref.rawValue,
                                                  QStringLiteral("The file could not be moved."));
    MediaGridCollectionCoordinator& coordinator = fixture.coordinator();
    ASSERT_GRID_IS_LIVE(fixture);

    Cell badged(fixture.cache, nullptr);
    coordinator.configureCell(badged, first);
    ASSERT_TRUE(badged.supplementalOverlays());
    ASSERT_TRUE(badged.supplementalOverlays()->binBadge);
    EXPECT_EQ(badged.supplementalOverlays()->binBadge->slot, 2);
    EXPECT_EQ(badged.supplementalOverlays()->binBadge->binName, QStringLiteral("Keepers"));
    EXPECT_FALSE(badged.supplementalOverlays()->operationFailureMessage);

    Cell failed(fixture.cache, nullptr);
    coordinator.configureCell(failed, second);
    ASSERT_TRUE(failed.supplementalOverlays());
    EXPECT_EQ(failed.supplementalOverlays()->operationFailureMessage, QStringLiteral("The file could not be moved."));
    EXPECT_FALSE(failed.supplementalOverlays()->binBadge);

    // The badged cell reused for a plain item keeps its overlays, all hidden.
    badged.prepareForReuse();
    coordinator.configureCell(badged, fixture.presentation(2));
    ASSERT_TRUE(badged.supplementalOverlays());
    EXPECT_FALSE(badged.supplementalOverlays()->binBadge);
    EXPECT_FALSE(badged.supplementalOverlays()->operationFailureMessage);
    EXPECT_TRUE(badged.supplementalOverlays()->imageNumberLabel.isHidden());
}

TEST(MediaGridCollectionCoordinatorCellsTest, KeyboardFocusIsTheGridsOwn)
{
    CoordinatorFixture fixture;
    MediaGridCollectionView& view = fixture.makeGrid();
    QLineEdit elsewhere(&fixture.window);
    elsewhere.show();
    Cell cell(fixture.cache, nullptr);

    view.setFocus();
    fixture.coordinator().configureCell(cell, fixture.presentation(0));
    EXPECT_TRUE(cell.hasKeyboardFocus());

    elsewhere.setFocus();
    fixture.coordinator().configureCell(cell, fixture.presentation(0));
    EXPECT_FALSE(cell.hasKeyboardFocus());
}

TEST(MediaGridCollectionCoordinatorCellsTest, ItemsWithoutPresentationOrCellAreLeftAlone)
{
    CoordinatorFixture fixture;
    MediaGridCollectionView& view = fixture.makeGrid();
    ASSERT_GRID_IS_LIVE(fixture);
    MediaGridCollectionCoordinator& coordinator = fixture.coordinator();

    Cell unknown(fixture.cache, nullptr);
    coordinator.makeItem(unknown, {0, 0}, BrowserItemID{QUuid::createUuid()});
    EXPECT_FALSE(unknown.currentID());
    EXPECT_FALSE(unknown.thumbnailIdentity());

    Cell known(fixture.cache, nullptr);
    coordinator.makeItem(known, {0, 1}, fixture.itemID(1));
    EXPECT_EQ(known.currentID(), fixture.presentation(1).id);

    // An index path past the items, or with no cell on screen, changes nothing.
    coordinator.reconfigureItem({0, 99});
    coordinator.reconfigureItem({3, 0});
    ASSERT_NE(view.item({0, 0}), nullptr);
    EXPECT_EQ(view.item({0, 0})->currentID(), fixture.presentation(0).id);
}

TEST(MediaGridCollectionCoordinatorCellsTest, ReconfiguringKeepsATypedNameAndTakesNewSettings)
{
    CoordinatorFixture fixture;
    fixture.makeGrid();
    ASSERT_GRID_IS_LIVE(fixture);
    MediaGridCollectionCoordinator& coordinator = fixture.coordinator();
    MediaGridCollectionView& view = *coordinator.collectionView();
    Cell* cell = view.item({0, 0});
    ASSERT_NE(cell, nullptr);
    cell->beginRename([](const QString&) {});
    ASSERT_TRUE(cell->isRenaming());
    const QString shownName = cell->nameText();

    MediaGridCollection next = fixture.value;
    next.configuration.isZenMode = true;
    next.binAssignmentBadges.insert(fixture.presentation(0).id, BinAssignmentBadge{1, QStringLiteral("Picks")});
    coordinator.update(next);
    coordinator.reconfigureItem({0, 0});

    EXPECT_TRUE(cell->isZenMode());
    EXPECT_EQ(cell->nameText(), shownName);
    ASSERT_TRUE(cell->supplementalOverlays());
    ASSERT_TRUE(cell->supplementalOverlays()->binBadge);
    EXPECT_EQ(cell->supplementalOverlays()->binBadge->binName, QStringLiteral("Picks"));
}

// The thumbnail request by cell width and source: on a folder source, cells
// at most 384 pixels wide take the smallest embedded preview at their size;
// wider cells take the configuration's preferences at 600.
TEST(MediaGridCollectionCoordinatorCellsTest, ThumbnailRequestFollowsCellWidthAndSource)
{
    const double scale = qApp->primaryScreen() ? qApp->primaryScreen()->devicePixelRatio() : 2.0;
    struct Case {
        const char* name;
        double cellWidthPixels;
        bool folderSource;
        QString identity;
        qint64 maxDimension;
        bool smallest;
    };
    const Case cases[] = {
        {"small cell on a folder", 300, true, QStringLiteral("grid|smallestPreview|320"), 320, true},
        {"384 pixels on a folder", 384, true, QStringLiteral("grid|smallestPreview|384"), 384, true},
        {"wide cell on a folder", 420, true, QStringLiteral("grid|600"), 600, false},
        {"small cell on another source", 300, false, QStringLiteral("grid|600"), 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorFixture fixture;
        fixture.value.configuration.thumbnailPreferences.assetPreference = kestrum::ImageAssetPreference::rawOnly;
        if (!c.folderSource)
            fixture.value.sourceEndpoint = nullptr;
        const double cellWidth = c.cellWidthPixels / scale;
        fixture.makeGrid(cellWidth, cellWidth);
        ASSERT_GRID_IS_LIVE(fixture);
        MediaGridCollectionCoordinator& coordinator = fixture.coordinator();

        const Cell::ThumbnailRequest request =
            coordinator.thumbnailRequest(MediaGridCollectionCoordinator::IndexPath{0, 0});
        EXPECT_EQ(request.requestIdentity, c.identity);
        EXPECT_EQ(request.maxDimension, c.maxDimension);
        EXPECT_EQ(request.session, fixture.runtime.session);
        EXPECT_FALSE(request.fallbackRequestIdentity);
        EXPECT_EQ(request.preferences.assetPreference, kestrum::ImageAssetPreference::rawOnly);
        if (c.smallest) {
            EXPECT_EQ(request.preferences.embeddedPreviewSelection, kestrum::EmbeddedPreviewSelection::smallest);
            EXPECT_EQ(request.preferences.processedImageDecoding,
                      kestrum::ProcessedImageDecodingPreference::embeddedThumbnail);
        } else {
            EXPECT_EQ(request.preferences, fixture.value.configuration.thumbnailPreferences);
        }
        // The cell asks for exactly that once it is configured at that width.
        coordinator.reconfigureItem({0, 0});
        Cell* cell = coordinator.collectionView()->item({0, 0});
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->thumbnailIdentity());
        EXPECT_EQ(cell->thumbnailIdentity()->requestIdentity, c.identity);
        EXPECT_EQ(cell->thumbnailIdentity()->mediaSessionID, fixture.runtime.session.get());
    }
}

// Without a known width (no view) the request is the normal one.
TEST(MediaGridCollectionCoordinatorCellsTest, ThumbnailRequestWithoutWidthIsTheNormalOne)
{
    CoordinatorFixture fixture;
    fixture.value.configuration.thumbnailRequestIdentity = QStringLiteral("grid-v2");
    const Cell::ThumbnailRequest request = fixture.coordinator().thumbnailRequest(std::nullopt);
    EXPECT_EQ(request.requestIdentity, QStringLiteral("grid-v2|600"));
    EXPECT_EQ(request.maxDimension, 600);
    EXPECT_EQ(request.preferences, fixture.value.configuration.thumbnailPreferences);
    EXPECT_FALSE(request.fallbackRequestIdentity);
    EXPECT_FALSE(request.fallbackPreferences);
}

TEST(MediaGridCollectionCoordinatorCellsTest, ScrollingPreviewsFallBackToTheNormalThumbnailOnFolders)
{
    for (const bool folderSource : {true, false}) {
        SCOPED_TRACE(folderSource ? "folder" : "other source");
        CoordinatorFixture fixture;
        if (!folderSource)
            fixture.value.sourceEndpoint = nullptr;
        fixture.makeGrid(400, 800);
        ASSERT_GRID_IS_LIVE(fixture);
        MediaGridCollectionCoordinator& coordinator = fixture.coordinator();
        coordinator.setLiveScrolling(true);
        ASSERT_EQ(coordinator.usesScrollingPreviews(), folderSource);

        const Cell::ThumbnailRequest request =
            coordinator.thumbnailRequest(MediaGridCollectionCoordinator::IndexPath{0, 0});
        if (folderSource) {
            EXPECT_EQ(request.requestIdentity, QStringLiteral("grid|scrollingPreview|600"));
            EXPECT_EQ(request.preferences.rawDecoding, kestrum::RawDecodingPreference::embeddedPreview());
            EXPECT_EQ(request.preferences.embeddedPreviewSelection,
                      kestrum::EmbeddedPreviewSelection::smallestSatisfyingTarget);
            EXPECT_EQ(request.fallbackRequestIdentity, QStringLiteral("grid|600"));
            EXPECT_EQ(request.fallbackPreferences, fixture.value.configuration.thumbnailPreferences);
        } else {
            EXPECT_EQ(request.requestIdentity, QStringLiteral("grid|600"));
            EXPECT_FALSE(request.fallbackRequestIdentity);
        }

        // Live scrolling ends: the visible cells go back to the normal request.
        coordinator.setLiveScrolling(false);
        Cell* cell = coordinator.collectionView()->item({0, 0});
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->thumbnailIdentity());
        EXPECT_EQ(cell->thumbnailIdentity()->requestIdentity, QStringLiteral("grid|600"));
    }
}

} // namespace
} // namespace vantrel
