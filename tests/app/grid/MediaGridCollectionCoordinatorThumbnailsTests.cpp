#include "app/grid/MediaGridCollectionCoordinator.h"

#include "app/browser/ApplePhotosThumbnailLoader.h"
#include "platform/FakePhotosLibrary.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"
#include "tests/app/grid/MediaGridCollectionCoordinatorCellsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace vantrel {
namespace {

using Coordinator = MediaGridCollectionCoordinator;
using IndexPath = Coordinator::IndexPath;
using test::CoordinatorFixture;

std::shared_ptr<kestrum::MediaEndpoint> endpointOfKind(kestrum::MediaEndpointKind kind)
{
    return std::make_shared<kestrum::test::FakeMediaEndpoint>(kestrum::MediaEndpointID{QStringLiteral("fake")}, kind);
}

TEST(MediaGridCollectionCoordinatorThumbnailsTest, PixelDimensionRoundsUpToMultiplesOf64)
{
    struct Case {
        double width;
        double scale;
        int pixels;
    };
    const Case cases[] = {
        {200, 2, 448}, {150, 2, 320}, {192, 2, 384},
        {100, 1, 128}, {128, 1, 128}, {0.4, 1, 64},
        {1, 1, 64},    {0, 2, 64},    {std::numeric_limits<double>::quiet_NaN(), 2, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " at " << c.scale);
        EXPECT_EQ(Coordinator::thumbnailPixelDimension(c.width, c.scale), c.pixels);
    }
    EXPECT_GT(Coordinator::thumbnailPixelDimension(std::numeric_limits<double>::infinity(), 2), 0);
}

TEST(MediaGridCollectionCoordinatorThumbnailsTest, PrefetchWindowIsTwiceTheVisibleItemsWithin24And96)
{
    const std::pair<qsizetype, int> cases[] = {{0, 24}, {5, 24}, {12, 24}, {13, 26}, {30, 60}, {48, 96}, {100, 96}};
    for (const auto& [visible, window] : cases)
        EXPECT_EQ(Coordinator::prefetchWindow(visible), window) << visible << " visible";
}

TEST(MediaGridCollectionCoordinatorThumbnailsTest, PhotosLoaderFollowsTheSourceKind)
{
    CoordinatorFixture fixture;
    fixture.value.sourceEndpoint = endpointOfKind(kestrum::MediaEndpointKind::applePhotos);
    Coordinator& coordinator = fixture.coordinator();
    const std::shared_ptr<ApplePhotosThumbnailLoader> loader = coordinator.applePhotosThumbnailLoader();
    // The cells later bring the size in line with their width.
    const int madeMaxDimension = loader ? loader->maxDimension() : 0;
    fixture.makeGrid();
    ASSERT_GRID_IS_LIVE(fixture);
    ASSERT_TRUE(loader) << "made with the coordinator";
    EXPECT_EQ(madeMaxDimension, 600);
    EXPECT_EQ(loader->maxPreheatedAssetCount(), 16);

    coordinator.update(fixture.value);
    EXPECT_EQ(coordinator.applePhotosThumbnailLoader(), loader) << "an existing loader stays";

    for (const auto kind : {kestrum::MediaEndpointKind::filesystem, kestrum::MediaEndpointKind::ftp,
                            kestrum::MediaEndpointKind::camera}) {
        MediaGridCollection other = fixture.value;
        other.sourceEndpoint = endpointOfKind(kind);
        coordinator.update(other);
        EXPECT_FALSE(coordinator.applePhotosThumbnailLoader());
        coordinator.update(fixture.value);
        EXPECT_TRUE(coordinator.applePhotosThumbnailLoader());
    }
    MediaGridCollection none = fixture.value;
    none.sourceEndpoint = nullptr;
    coordinator.update(none);
    EXPECT_FALSE(coordinator.applePhotosThumbnailLoader());
}

TEST(MediaGridCollectionCoordinatorThumbnailsTest, PrefetchOrderFollowsTheScrollDirection)
{
    CoordinatorFixture fixture(6);
    fixture.makeGrid();
    ASSERT_GRID_IS_LIVE(fixture);
    Coordinator& coordinator = fixture.coordinator();
    const std::vector<IndexPath> announced = {{0, 3}, {0, 1}, {0, 5}, {0, 42}, {0, 0}};
    ASSERT_TRUE(coordinator.prefetchesForward());
    EXPECT_EQ(coordinator.orderedPrefetchIndexPaths(announced),
              (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 3}, {0, 5}}))
        << "unknown index paths are dropped";

    // Scrolling back towards earlier items reverses the order.
    MediaGridCollectionView& view = *coordinator.collectionView();
    fixture.window.resize(640, 200);
    view.setGeometry(0, 0, 600, 200);
    view.layoutSubtreeIfNeeded();
    view.setContentOffsetY(view.maximumContentOffsetY());
    coordinator.clipViewBoundsChanged();
    view.setContentOffsetY(0);
    coordinator.clipViewBoundsChanged();
    ASSERT_FALSE(coordinator.prefetchesForward());
    EXPECT_EQ(coordinator.orderedPrefetchIndexPaths(announced),
              (std::vector<IndexPath>{{0, 5}, {0, 3}, {0, 1}, {0, 0}}));
}

TEST(MediaGridCollectionCoordinatorThumbnailsTest, PrefetchFillsTheGridCacheOncePerItem)
{
    CoordinatorFixture fixture(3);
    fixture.makeGrid(400, 800);
    ASSERT_GRID_IS_LIVE(fixture);
    Coordinator& coordinator = fixture.coordinator();
    fixture.cache->clear();

    coordinator.prefetchThumbnails({{0, 1}, {0, 2}});
    EXPECT_TRUE(coordinator.hasPrefetchTask(fixture.itemID(1)));
    EXPECT_TRUE(coordinator.hasPrefetchTask(fixture.itemID(2)));
    coordinator.prefetchThumbnails({{0, 1}});
    EXPECT_LE(coordinator.runningPrefetchCount(), 2) << "a second announcement starts nothing new";

    ASSERT_TRUE(test::waitForGrid([&] { return coordinator.runningPrefetchCount() == 0; }));
    for (const int index : {1, 2}) {
        const auto entry = fixture.cache->entry(fixture.key(index, QStringLiteral("grid|600")));
        ASSERT_TRUE(entry) << index;
        EXPECT_EQ(entry->maxDimension, 64) << "the JPEG's own size, read through the session";
    }
}

// Twelve visible cells give a window of 24: of 30 announced items only the
// first 24 in scroll order are read ahead.
TEST(MediaGridCollectionCoordinatorThumbnailsTest, AnAnnouncementIsCutToTheWindowInScrollOrder)
{
    CoordinatorFixture fixture(30);
    MediaGridCollectionView& view = fixture.makeGrid(200, 600);
    ASSERT_GRID_IS_LIVE(fixture);
    Coordinator& coordinator = fixture.coordinator();
    const qsizetype visible = qsizetype(view.indexPathsForVisibleItems().size());
    ASSERT_GT(visible, 0);
    ASSERT_LE(visible, 12);
    std::vector<IndexPath> announced;
    for (int item = 29; item >= 0; --item)
        announced.push_back({0, item});

    coordinator.prefetchThumbnails(announced);
    EXPECT_EQ(coordinator.runningPrefetchCount(), 24);
    EXPECT_TRUE(coordinator.hasPrefetchTask(fixture.itemID(23)));
    EXPECT_FALSE(coordinator.hasPrefetchTask(fixture.itemID(24)));
    coordinator.resetThumbnailWork();
}

TEST(MediaGridCollectionCoordinatorThumbnailsTest, WithdrawingAndResettingCancelTasks)
{
    CoordinatorFixture fixture(3);
    fixture.makeGrid(400, 800);
    ASSERT_GRID_IS_LIVE(fixture);
    Coordinator& coordinator = fixture.coordinator();
    fixture.cache->clear();

    coordinator.prefetchThumbnails({{0, 0}, {0, 1}, {0, 2}});
    ASSERT_EQ(coordinator.runningPrefetchCount(), 3);
    coordinator.cancelThumbnailPrefetches({{0, 1}, {0, 7}});
    EXPECT_FALSE(coordinator.hasPrefetchTask(fixture.itemID(1)));
    EXPECT_EQ(coordinator.runningPrefetchCount(), 2);

    // A withdrawn item can be announced again.
    coordinator.prefetchThumbnails({{0, 1}});
    EXPECT_TRUE(coordinator.hasPrefetchTask(fixture.itemID(1)));
    coordinator.resetThumbnailWork();
    EXPECT_EQ(coordinator.runningPrefetchCount(), 0);
    QTest::qWait(200);
    EXPECT_EQ(coordinator.runningPrefetchCount(), 0) << "cancelled tasks leave no entry behind";
}

// Prefetches in flight are thrown away for a new cell width, thumbnail
// identity or session, and kept for changes that leave thumbnails alone.
TEST(MediaGridCollectionCoordinatorThumbnailsTest, UpdatesDropThumbnailWorkOnlyWhenItsResultWouldBeWrong)
{
    struct Case {
        const char* name;
        std::function<void(MediaGridCollection&, const CoordinatorFixture&)> change;
        bool resets;
    };
    const Case cases[] = {
        {"new thumbnail identity",
         [](MediaGridCollection& value, const CoordinatorFixture&) {
             value.configuration.thumbnailRequestIdentity = QStringLiteral("grid-v2");
         },
         true},
        {"new cell width",
         [](MediaGridCollection& value, const CoordinatorFixture&) { value.configuration.minimumCellWidth = 300; },
         true},
        {"new session",
         [](MediaGridCollection& value, const CoordinatorFixture& fixture) {
             value.mediaSession = test::folderRuntime(fixture.folder.path()).session;
         },
         true},
        {"zen mode",
         [](MediaGridCollection& value, const CoordinatorFixture&) { value.configuration.isZenMode = true; }, false},
        {"a bin badge",
         [](MediaGridCollection& value, const CoordinatorFixture& fixture) {
             value.binAssignmentBadges.insert(fixture.presentation(0).id, BinAssignmentBadge{1, QStringLiteral("A")});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorFixture fixture(3);
        fixture.makeGrid(400, 800);
        ASSERT_GRID_IS_LIVE(fixture);
        Coordinator& coordinator = fixture.coordinator();
        // Results come back through the event loop, so the tasks are still
        // running at the update.
        coordinator.prefetchThumbnails({{0, 0}, {0, 1}, {0, 2}});
        ASSERT_EQ(coordinator.runningPrefetchCount(), 3);
        MediaGridCollection next = fixture.value;
        c.change(next, fixture);
        coordinator.update(next);
        EXPECT_EQ(coordinator.runningPrefetchCount(), c.resets ? 0 : 3);

        // The visible cells ask for the new request. (A new session alone,
        // with the same snapshot, leaves the cells to the next snapshot.)
        if (next.mediaSession != fixture.value.mediaSession) {
            coordinator.resetThumbnailWork();
            continue;
        }
        MediaGridCellItem* cell = coordinator.collectionView()->item({0, 0});
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->thumbnailIdentity());
        EXPECT_EQ(cell->thumbnailIdentity()->requestIdentity,
                  coordinator.thumbnailRequest(IndexPath{0, 0}).requestIdentity);
        coordinator.resetThumbnailWork();
    }
}

TEST(MediaGridCollectionCoordinatorThumbnailsTest, NothingIsPrefetchedWithoutASession)
{
    CoordinatorFixture fixture(2);
    fixture.value.mediaSession = nullptr;
    fixture.makeGrid(400, 800);
    fixture.coordinator().prefetchThumbnails({{0, 0}, {0, 1}});
    EXPECT_EQ(fixture.coordinator().runningPrefetchCount(), 0);
}

TEST(MediaGridCollectionCoordinatorThumbnailsTest, LiveScrollingOnFoldersSkipsItemsWhoseNormalThumbnailIsCached)
{
    CoordinatorFixture fixture(2);
    fixture.makeGrid(400, 800);
    ASSERT_GRID_IS_LIVE(fixture);
    Coordinator& coordinator = fixture.coordinator();
    coordinator.setLiveScrolling(true);
    ASSERT_TRUE(coordinator.usesScrollingPreviews());
    fixture.cache->clear();
    QImage normal(600, 400, QImage::Format_RGB32);
    normal.fill(Qt::gray);
    fixture.cache->store(fixture.key(0, QStringLiteral("grid|600")), normal);

    coordinator.prefetchThumbnails({{0, 0}, {0, 1}});
    EXPECT_FALSE(coordinator.hasPrefetchTask(fixture.itemID(0)));
    EXPECT_TRUE(coordinator.hasPrefetchTask(fixture.itemID(1)));
    coordinator.resetThumbnailWork();
}

TEST(MediaGridCollectionCoordinatorThumbnailsTest, PhotosSourcesPreheatInsteadOfReading)
{
    CoordinatorFixture fixture(3);
    auto library = std::make_shared<FakePhotosLibrary>();
    for (int index = 0; index < 3; ++index) {
        PhotosAsset asset;
        asset.localIdentifier = fixture.presentation(index).snapshot.cullable.ref.rawValue;
        library->addAsset(asset);
    }
    fixture.value.sourceEndpoint = endpointOfKind(kestrum::MediaEndpointKind::applePhotos);
    Coordinator& coordinator = fixture.coordinator();
    coordinator.setPhotosLibrary(library);
    fixture.makeGrid(200, 800);
    ASSERT_GRID_IS_LIVE(fixture);
    const std::shared_ptr<ApplePhotosThumbnailLoader> loader = coordinator.applePhotosThumbnailLoader();
    ASSERT_TRUE(loader);

    coordinator.prefetchThumbnails({{0, 2}, {0, 0}});
    EXPECT_EQ(coordinator.runningPrefetchCount(), 0);
    EXPECT_EQ(loader->maxDimension(), coordinator.thumbnailPixelDimension(200.0)) << "the loader takes the cells' size";
    const QString first = fixture.presentation(0).snapshot.cullable.ref.rawValue;
    const QString third = fixture.presentation(2).snapshot.cullable.ref.rawValue;
    ASSERT_TRUE(test::waitForGrid([&] { return loader->preheatedIdentifiers().size() == 2; }));
    EXPECT_EQ(loader->preheatedIdentifiers(), (QStringList{first, third}));

    coordinator.cancelThumbnailPrefetches({{0, 0}});
    EXPECT_EQ(loader->preheatedIdentifiers(), QStringList{third});
    coordinator.resetThumbnailWork();
    EXPECT_TRUE(loader->preheatedIdentifiers().isEmpty());
}

} // namespace
} // namespace vantrel
