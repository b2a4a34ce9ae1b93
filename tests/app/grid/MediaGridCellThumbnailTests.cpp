#include "app/grid/MediaGridCellItem.h"

#include "Kestrum/session/MediaSession.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "app/grid/ThumbnailRequestIdentity.h"
#include "platform/FakePhotosCachingImageManager.h"
#include "platform/FakePhotosLibrary.h"
#include "tests/app/grid/GridCellTestItems.h"
#include "tests/app/support/FolderRuntimeContext.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using Cell = MediaGridCellItem;
using kestrum::EXIFOrientation;

bool waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// A folder of JPEG files opened through a real session, and a cell over a
// shared cache.
struct ThumbnailFixture {
    ThumbnailFixture()
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(0, 160, 0));
        EXPECT_TRUE(image.save(folder.filePath("IMG_0001.jpg")));
        runtime = test::folderRuntime(folder.path());
        runtime.session->loadCullables();
        cell.setBounds(QRectF(0, 0, 200, 200));
    }

    MediaGridItemPresentation presentation(std::optional<PendingRotation> rotation = std::nullopt) const
    {
        const auto items = runtime.session->cullables();
        EXPECT_EQ(items.size(), 1u);
        return MediaGridItemPresentation::fromDisplayItem(test::displayItem(items.front()), 0, 0, false, false,
                                                          rotation, std::nullopt);
    }

    Cell::ThumbnailRequest request(qint64 size = 256) const
    {
        Cell::ThumbnailRequest request;
        request.session = runtime.session;
        request.requestIdentity = QStringLiteral("grid|") + QString::number(size);
        request.maxDimension = size;
        return request;
    }

    QString key(const MediaGridItemPresentation& item) const
    {
        return makeThumbnailRequestIdentity(item.id, runtime.session.get(), "grid|256", item.decodedOrientation);
    }

    QTemporaryDir folder;
    test::FolderRuntime runtime;
    std::shared_ptr<MediaGridThumbnailCache> cache = std::make_shared<MediaGridThumbnailCache>(1 << 26);
    Cell cell{cache, nullptr};
};

TEST(MediaGridCellThumbnailTest, LoadsThroughTheSessionAndSharesTheResult)
{
    ThumbnailFixture fixture;
    const MediaGridItemPresentation item = fixture.presentation();
    int loaded = 0;
    Cell::HostConfiguration host;
    host.onLoadedImage = [&loaded](const QImage&) { ++loaded; };
    fixture.cell.configure(item, host, fixture.request());
    EXPECT_TRUE(fixture.cell.isLoadingIndicatorVisible());
    ASSERT_TRUE(waitUntil([&] { return fixture.cell.thumbnailState() == Cell::ThumbnailState::shown; }));
    EXPECT_FALSE(fixture.cell.isLoadingIndicatorVisible());
    EXPECT_EQ(fixture.cell.shownThumbnail().pixelColor(10, 10).green() > 120, true);
    EXPECT_GE(loaded, 1);
    EXPECT_TRUE(fixture.cache->entry(fixture.key(item)).has_value());

    // Another cell finds it in the cache without loading, for any size up
    // to the decoded one (64 pixels); a larger request loads.
    Cell other(fixture.cache, nullptr);
    other.configure(item, {}, fixture.request(64));
    EXPECT_EQ(other.thumbnailState(), Cell::ThumbnailState::shown);
    EXPECT_FALSE(other.isThumbnailTaskRunning());
    Cell larger(fixture.cache, nullptr);
    larger.configure(item, {}, fixture.request(128));
    EXPECT_TRUE(larger.isThumbnailTaskRunning());
}

TEST(MediaGridCellThumbnailTest, CacheEntriesServeRequestsUpToTheirSize)
{
    struct Case {
        const char* name;
        int entrySide;
        qint64 requestSize;
        kestrum::EmbeddedPreviewSelection selection;
        bool storesInCache;
        bool takenFromCache;
    };
    const Case cases[] = {
        {"larger entry", 512, 256, kestrum::EmbeddedPreviewSelection::smallestSatisfyingTarget, true, true},
        {"smaller entry", 256, 512, kestrum::EmbeddedPreviewSelection::smallestSatisfyingTarget, true, false},
        {"smallest preview takes any", 256, 512, kestrum::EmbeddedPreviewSelection::smallest, true, true},
        {"host keeps the cache out", 512, 256, kestrum::EmbeddedPreviewSelection::smallestSatisfyingTarget, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThumbnailFixture fixture;
        const MediaGridItemPresentation item = fixture.presentation();
        QImage cached(c.entrySide, c.entrySide, QImage::Format_RGB32);
        cached.fill(Qt::magenta);
        fixture.cache->store(fixture.key(item), cached);
        Cell::HostConfiguration host;
        host.storesLoadedImageInThumbnailCache = c.storesInCache;
        Cell::ThumbnailRequest request = fixture.request(c.requestSize);
        request.preferences.embeddedPreviewSelection = c.selection;
        fixture.cell.configure(item, host, request);
        EXPECT_EQ(fixture.cell.decodedThumbnail().has_value() &&
                      fixture.cell.decodedThumbnail()->cacheKey() == cached.cacheKey(),
                  c.takenFromCache);
        EXPECT_EQ(fixture.cell.isThumbnailTaskRunning(), !c.takenFromCache);
        if (!c.storesInCache) {
            ASSERT_TRUE(waitUntil([&] { return fixture.cell.thumbnailState() == Cell::ThumbnailState::shown; }));
            EXPECT_EQ(fixture.cache->entry(fixture.key(item))->image.cacheKey(), cached.cacheKey())
                << "session renditions are not stored";
        }
    }
}

TEST(MediaGridCellThumbnailTest, AnItemTheSessionDoesNotHoldShowsTheFailureImage)
{
    ThumbnailFixture fixture;
    test::GridCellItem missing;
    const MediaGridItemPresentation item = missing.presentation();
    fixture.cell.configure(item, {}, fixture.request());
    ASSERT_TRUE(waitUntil([&] { return fixture.cell.showsThumbnailFailure(); }));
    EXPECT_FALSE(fixture.cell.isLoadingIndicatorVisible());
    fixture.cell.configure(item, {}, fixture.request());
    EXPECT_TRUE(fixture.cell.showsThumbnailFailure()) << "the same request keeps the failure";
    EXPECT_FALSE(fixture.cell.isThumbnailTaskRunning());
}

TEST(MediaGridCellThumbnailTest, ReuseWhileLoadingDropsTheLateResult)
{
    ThumbnailFixture fixture;
    fixture.cell.configure(fixture.presentation(), {}, fixture.request());
    fixture.cell.prepareForReuse();
    QTest::qWait(300);
    EXPECT_EQ(fixture.cell.thumbnailState(), Cell::ThumbnailState::empty);
    EXPECT_TRUE(fixture.cell.shownThumbnail().isNull());
}

TEST(MediaGridCellThumbnailTest, WithoutASessionTheCellStaysEmpty)
{
    ThumbnailFixture fixture;
    fixture.cell.configure(fixture.presentation(), {}, Cell::ThumbnailRequest{});
    EXPECT_EQ(fixture.cell.thumbnailState(), Cell::ThumbnailState::empty);
    EXPECT_FALSE(fixture.cell.isLoadingIndicatorVisible());
}

TEST(MediaGridCellThumbnailTest, ThumbnailsShowUprightForTheDisplayOrientation)
{
    ThumbnailFixture fixture;
    const MediaGridItemPresentation upright = fixture.presentation();
    fixture.cell.configure(upright, {}, fixture.request());
    ASSERT_TRUE(waitUntil([&] { return fixture.cell.thumbnailState() == Cell::ThumbnailState::shown; }));
    const QSize size = fixture.cell.shownThumbnail().size();
    ASSERT_GT(size.width(), size.height());
    // A pending rotation changes only the display orientation: no new
    // request, the held image turned.
    const MediaGridItemPresentation turned = fixture.presentation(PendingRotation{EXIFOrientation::rotate90CW});
    fixture.cell.configure(turned, {}, fixture.request());
    EXPECT_FALSE(fixture.cell.isThumbnailTaskRunning());
    EXPECT_EQ(fixture.cell.shownThumbnail().size(), size.transposed());
    EXPECT_EQ(fixture.cell.presentedThumbnailOrientation(), EXIFOrientation::rotate90CW);
}

TEST(MediaGridCellThumbnailTest, ProgressiveUpdatesReplaceTheImageOnlyWhenFinalAndNotSmaller)
{
    ThumbnailFixture fixture;
    const MediaGridItemPresentation item = fixture.presentation();
    fixture.cell.configure(item, {}, Cell::ThumbnailRequest{});
    const Cell::ThumbnailIdentity identity = *fixture.cell.thumbnailIdentity();
    auto image = [](int side) { return QImage(side, side, QImage::Format_RGB32); };
    int loaded = 0;
    Cell::HostConfiguration host;
    host.onLoadedImage = [&loaded](const QImage&) { ++loaded; };
    fixture.cell.configure(item, host, Cell::ThumbnailRequest{});

    fixture.cell.applyProgressiveUpdate(image(32), false, item.id, identity, "k");
    EXPECT_EQ(fixture.cell.thumbnailState(), Cell::ThumbnailState::provisional);
    fixture.cell.applyProgressiveUpdate(image(64), false, item.id, identity, "k");
    EXPECT_EQ(fixture.cell.decodedThumbnail()->width(), 32) << "later non-final updates are ignored";
    fixture.cell.applyProgressiveUpdate(image(128), true, item.id, identity, "k");
    EXPECT_EQ(fixture.cell.decodedThumbnail()->width(), 128);
    EXPECT_EQ(fixture.cell.thumbnailState(), Cell::ThumbnailState::shown);
    fixture.cell.applyProgressiveUpdate(image(64), true, item.id, identity, "k");
    EXPECT_EQ(fixture.cell.decodedThumbnail()->width(), 128) << "a smaller final image never replaces";
    EXPECT_EQ(loaded, 2);
    fixture.cell.applyLoadedRendition(image(16), item.id, identity, "k");
    EXPECT_EQ(fixture.cell.decodedThumbnail()->width(), 16) << "a rendition the session had cached does";

    Cell::ThumbnailIdentity stale = identity;
    stale.requestIdentity = QStringLiteral("older");
    fixture.cell.applyLoadedRendition(image(300), item.id, stale, "k");
    EXPECT_EQ(fixture.cell.decodedThumbnail()->width(), 16) << "results of another request are dropped";
}

// Delivers a library image to the request the loader made and lets the
// result come back to the GUI thread.
void deliverPhotosImage(FakePhotosCachingImageManager& manager, PhotosImageRequestID id, const QImage& image,
                        bool degraded)
{
    PhotosImageResultInfo info;
    info.isDegraded = degraded;
    manager.deliver(id, PhotosImageResult{image, info});
    QTest::qWait(30);
}

TEST(MediaGridCellThumbnailTest, PhotosLibraryImagesGoThroughTheLoader)
{
    ThumbnailFixture fixture;
    const MediaGridItemPresentation item = fixture.presentation();
    auto library = std::make_shared<FakePhotosLibrary>();
    PhotosAsset asset;
    asset.localIdentifier = item.snapshot.cullable.ref.rawValue;
    asset.resources = {PhotosAssetResourceType::photo};
    library->addAsset(asset);
    auto loader = std::make_shared<ApplePhotosThumbnailLoader>(library, 256, 16);
    FakePhotosCachingImageManager& manager = *library->lastImageManager();
    Cell::ThumbnailRequest request = fixture.request();
    request.applePhotosLoader = loader;
    Cell::HostConfiguration host;
    host.storesLoadedImageInThumbnailCache = false;
    fixture.cell.configure(item, host, request);
    EXPECT_FALSE(fixture.cell.isThumbnailTaskRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.requests().size() == 1; }, 5000));
    EXPECT_EQ(manager.requests().front().assetIdentifier, asset.localIdentifier);
    const PhotosImageRequestID id = manager.requests().front().id;

    QImage degraded(20, 20, QImage::Format_RGB32);
    QImage sharp(200, 200, QImage::Format_RGB32);
    deliverPhotosImage(manager, id, degraded, true);
    EXPECT_EQ(fixture.cell.thumbnailState(), Cell::ThumbnailState::provisional);
    EXPECT_FALSE(fixture.cache->entry(fixture.key(item)).has_value()) << "degraded images are not stored";
    deliverPhotosImage(manager, id, sharp, false);
    EXPECT_EQ(fixture.cell.thumbnailState(), Cell::ThumbnailState::shown);
    EXPECT_TRUE(fixture.cache->entry(fixture.key(item)).has_value()) << "stored whatever the host says";
    EXPECT_EQ(fixture.cell.decodedThumbnail()->width(), 200);

    // A new request cancels nothing that is complete; one still running is.
    fixture.cell.configure(item, host, fixture.request(512));
    EXPECT_TRUE(manager.cancelledRequestIDs().empty());
    request = fixture.request(1024);
    request.applePhotosLoader = loader;
    fixture.cell.configure(item, host, request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.requests().size() == 2; }, 5000));
    fixture.cell.prepareForReuse();
    EXPECT_EQ(manager.cancelledRequestIDs().size(), 1u);
    deliverPhotosImage(manager, manager.requests().back().id, QImage(), false);
    EXPECT_FALSE(fixture.cell.showsThumbnailFailure()) << "the reused cell ignores the old request";
}

} // namespace
} // namespace vantrel
