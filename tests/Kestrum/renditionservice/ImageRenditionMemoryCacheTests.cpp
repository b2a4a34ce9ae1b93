#include "Kestrum/renditionservice/ImageRenditionMemoryCache.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrum;

namespace {

ImageRenditionCacheKey cacheKey(const QString& item, qint64 maxDimension = 256)
{
    return {CullableRef{MediaEndpointID{"E1"}, item}, ImageRenditionTarget::thumbnail(maxDimension),
            ImageRenditionPreferences{ImageAssetPreference::rawThenProcessed, RawDecodingPreference::embeddedPreview(),
                                      EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                      ProcessedImageDecodingPreference::fullImage, true}};
}

ImageRendition cachedRendition(const ImageRenditionCacheKey& key)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    return {key.cullable, key.target, image, std::nullopt};
}

} // namespace

TEST(ImageRenditionMemoryCache, DropsTheLeastRecentlyUsedToStayWithinItsLimit)
{
    ImageRenditionMemoryCache cache(300);
    const auto a = cacheKey("a");
    const auto b = cacheKey("b");
    const auto c = cacheKey("c");
    const auto d = cacheKey("d");
    cache.setObject(a, cachedRendition(a), 100);
    cache.setObject(b, cachedRendition(b), 100);
    cache.setObject(c, cachedRendition(c), 100);
    ASSERT_TRUE(cache.object(a)); // a is now the most recently used

    cache.setObject(d, cachedRendition(d), 100);
    EXPECT_TRUE(cache.object(a));
    EXPECT_FALSE(cache.object(b));
    EXPECT_TRUE(cache.object(c));
    EXPECT_TRUE(cache.object(d));
    EXPECT_EQ(cache.totalCost(), 300);

    // A costly entry pushes out as many as it needs, oldest use first.
    const auto e = cacheKey("e");
    cache.setObject(e, cachedRendition(e), 250);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_TRUE(cache.object(e));
    EXPECT_TRUE(cache.keys(a.cullable).empty());

    // One costlier than the whole limit is not kept, and its key's old entry goes.
    cache.setObject(e, cachedRendition(e), 301);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0);
}

TEST(ImageRenditionMemoryCache, ReplacesAnEntryUnderAnEqualKeyAndListsKeysPerItem)
{
    ImageRenditionMemoryCache cache(1000);
    const auto small = cacheKey("a", 256);
    const auto large = cacheKey("a", 1024);
    cache.setObject(small, cachedRendition(small), 100);
    cache.setObject(small, cachedRendition(small), 40);
    cache.setObject(large, cachedRendition(large), 200);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.totalCost(), 240);
    auto keys = cache.keys(small.cullable);
    EXPECT_EQ(keys.size(), 2u);

    cache.removeObject(small);
    keys = cache.keys(small.cullable);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.front(), large);
    EXPECT_EQ(cache.totalCost(), 200);
}

TEST(ImageRenditionMemoryCache, ALimitOfZeroKeepsNothingAndANewLimitEmptiesTheCache)
{
    ImageRenditionMemoryCache cache(1000);
    const auto a = cacheKey("a");
    cache.setObject(a, cachedRendition(a), 10);
    EXPECT_FALSE(cache.setByteLimit(1000));
    EXPECT_TRUE(cache.object(a));
    EXPECT_TRUE(cache.setByteLimit(2000));
    EXPECT_FALSE(cache.object(a));

    EXPECT_TRUE(cache.setByteLimit(-7));
    EXPECT_EQ(cache.byteLimit(), 0);
    cache.setObject(a, cachedRendition(a), 0);
    EXPECT_FALSE(cache.object(a));
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_FALSE(cache.setByteLimit(0));
}

TEST(ImageRenditionMemoryCache, CostsBytesPerRowTimesHeight)
{
    constexpr auto largest = std::numeric_limits<qint64>::max();
    struct Case {
        qint64 bytesPerRow;
        qint64 height;
        qint64 cost;
    };
    const Case cases[] = {
        {4096, 768, 3'145'728},
        {16, 0, 0},
        {16, -3, 0},
        {largest / 2, 3, largest},
        {qint64(1) << 32, qint64(1) << 31, largest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytesPerRow << " x " << c.height);
        EXPECT_EQ(ImageRenditionMemoryCache::cost(c.bytesPerRow, c.height), c.cost);
    }
    const QImage image(100, 30, QImage::Format_RGB32);
    EXPECT_EQ(ImageRenditionMemoryCache::cost(image), 400 * 30);
}
