#include "app/grid/MediaGridThumbnailCache.h"
#include "app/grid/ThumbnailRequestIdentity.h"

#include "Kestrum/core/Preferences.h"
#include "app/settings/ImageRenditionPreferences.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace vantrel {
namespace {

using kestrum::EXIFOrientation;

QImage squareImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

const auto* const sessionA = reinterpret_cast<const kestrum::MediaSession*>(0x1000);
const auto* const sessionB = reinterpret_cast<const kestrum::MediaSession*>(0x2000);

TEST(ThumbnailRequestIdentityTest, DropsOnlyATrailingSizePiece)
{
    struct Case {
        const char* name;
        QString identity;
        QString expected;
    };
    const Case cases[] = {
        {"size removed", "grid|smallestPreview|256", "grid|smallestPreview"},
        {"letters stay", "grid|preview|large", "grid|preview|large"},
        {"empty pieces dropped first", "grid||256", "grid"},
        {"a lone number stays", "256", "256"},
        {"a lone number with bars stays as passed", "|256|", "|256|"},
        {"plus sign counts as a number", "grid|+512", "grid"},
        {"minus sign counts as a number", "grid|-3", "grid"},
        {"sign alone is no number", "grid|+", "grid|+"},
        {"beyond 64 bits stays", "grid|99999999999999999999", "grid|99999999999999999999"},
        {"largest 64-bit value is a number", "grid|9223372036854775807", "grid"},
        {"spaces are no number", "grid| 256", "grid| 256"},
        {"non-number stays with its empty pieces", "a||b", "a||b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thumbnailRequestIdentityWithoutSize(c.identity), c.expected);
    }
}

TEST(ThumbnailRequestIdentityTest, KeysShareSizesButNotSessionsOrientationsOrItems)
{
    const QString base = makeThumbnailRequestIdentity("item", sessionA, "grid|256", EXIFOrientation::normal);
    EXPECT_EQ(base, makeThumbnailRequestIdentity("item", sessionA, "grid|1024", EXIFOrientation::normal));
    EXPECT_TRUE(base.endsWith("|item|grid|normal")) << base.toStdString();
    EXPECT_NE(base, makeThumbnailRequestIdentity("item", sessionB, "grid|256", EXIFOrientation::normal));
    EXPECT_NE(base, makeThumbnailRequestIdentity("item", sessionA, "grid|256", EXIFOrientation::rotate90CW));
    EXPECT_NE(base, makeThumbnailRequestIdentity("other", sessionA, "grid|256", EXIFOrientation::normal));
    EXPECT_TRUE(makeThumbnailRequestIdentity("i", sessionA, "g", EXIFOrientation::mirroredRotate90CCW)
                    .endsWith("|mirroredRotate90CCW"));
}

TEST(MediaGridThumbnailCacheTest, LargerEntriesAreNeverReplacedBySmallerImages)
{
    MediaGridThumbnailCache cache(64 * 1024 * 1024);
    ASSERT_TRUE(cache.store("k", squareImage(512)));
    EXPECT_FALSE(cache.store("k", squareImage(256)));
    EXPECT_EQ(cache.entry("k")->maxDimension, 512);
    EXPECT_TRUE(cache.store("k", squareImage(512)));
    EXPECT_TRUE(cache.store("k", squareImage(600)));
    EXPECT_EQ(cache.entry("k")->maxDimension, 600);
}

TEST(MediaGridThumbnailCacheTest, LookupsAcceptEntriesAtLeastAsLargeAsRequired)
{
    MediaGridThumbnailCache cache(64 * 1024 * 1024);
    cache.store("k", QImage(256, 100, QImage::Format_RGB32));
    EXPECT_FALSE(cache.entry("k", 512).has_value());
    EXPECT_TRUE(cache.entry("k", 200).has_value());
    EXPECT_TRUE(cache.entry("k", 256).has_value());
    EXPECT_TRUE(cache.entry("k").has_value());
    EXPECT_FALSE(cache.entry("other").has_value());
}

TEST(MediaGridThumbnailCacheTest, LimitChangesEmptyTheCacheAndZeroStoresNothing)
{
    MediaGridThumbnailCache cache(1024 * 1024);
    cache.store("k", squareImage(64));
    cache.applyTotalCostLimit(1024 * 1024);
    EXPECT_EQ(cache.count(), 1) << "an unchanged limit keeps the entries";
    cache.applyTotalCostLimit(-5);
    EXPECT_EQ(cache.totalCostLimit(), 0);
    EXPECT_EQ(cache.count(), 0);
    EXPECT_FALSE(cache.store("k", squareImage(8)));
    EXPECT_FALSE(cache.entry("k").has_value());
}

TEST(MediaGridThumbnailCacheTest, EntriesCostTheirBytesAndTheLimitBoundsThem)
{
    const QImage image = squareImage(100);
    MediaGridThumbnailCache cache(2 * image.sizeInBytes() + 10);
    cache.store("a", image);
    cache.store("b", image);
    EXPECT_EQ(cache.totalCost(), 2 * image.sizeInBytes());
    cache.store("c", image);
    EXPECT_EQ(cache.count(), 2);
    EXPECT_LE(cache.totalCost(), cache.totalCostLimit());
    EXPECT_TRUE(cache.entry("c").has_value());
}

TEST(MediaGridThumbnailCacheTest, AnImageCostlierThanTheLimitIsNotKept)
{
    MediaGridThumbnailCache cache(1000);
    cache.store("k", squareImage(10)); // 400 bytes
    EXPECT_FALSE(cache.store("k", squareImage(100)));
    ASSERT_TRUE(cache.entry("k").has_value()) << "the smaller entry stays";
    EXPECT_EQ(cache.entry("k")->maxDimension, 10);
}

TEST(MediaGridThumbnailCacheTest, ByteCostSaturatesOnOverflowAndEmptyHeight)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    EXPECT_EQ(MediaGridThumbnailCacheEntry::byteCostOf(400, 100), 40000);
    EXPECT_EQ(MediaGridThumbnailCacheEntry::byteCostOf(largest / 2, 3), largest);
    EXPECT_EQ(MediaGridThumbnailCacheEntry::byteCostOf(400, 0), largest);
}

TEST(MediaGridThumbnailCacheTest, LimitComesFromThePreferenceWithItsDefault)
{
    QTemporaryDir folder;
    kestrum::Preferences preferences(folder.filePath("prefs.json"));
    EXPECT_EQ(MediaGridThumbnailCache::totalCostLimitFromPreferences(preferences),
              ImageRenditionPreferences::defaultCacheByteLimits().thumbnail);
    preferences.setValue(ImageRenditionPreferences::thumbnailCacheByteLimitKey, 12345);
    EXPECT_EQ(MediaGridThumbnailCache::totalCostLimitFromPreferences(preferences), 12345);
    preferences.setValue(ImageRenditionPreferences::thumbnailCacheByteLimitKey, -1);
    EXPECT_EQ(MediaGridThumbnailCache::totalCostLimitFromPreferences(preferences), 0);
}

} // namespace
} // namespace vantrel
