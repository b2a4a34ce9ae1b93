#include "Kestrum/analysis/AnalysisResultMemoryCache.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrum;

namespace {

AnalysisSourceKey cacheTestSource(const QString& item, qint64 maxDimension = 1536)
{
    ImageAnalysisSourceFingerprint fingerprint{CullableRef{MediaEndpointID{"E"}, item}, {}};
    return {fingerprint, maxDimension, 3072,
            ImageRenditionPreferences{ImageAssetPreference::rawThenProcessed, RawDecodingPreference::embeddedPreview(),
                                      EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                      ProcessedImageDecodingPreference::fullImage, true}};
}

CachedAnalysisValue histogramValue(float marker = 0.0f)
{
    HistogramData histogram = HistogramData::empty();
    histogram.red[0] = marker;
    return CachedAnalysisValue{histogram};
}

} // namespace

TEST(CachedAnalysisValueTest, CostsApproximateTheBytesHeld)
{
    EXPECT_EQ(CachedAnalysisValue::maskCost(8000, 6000), 48'000'000);
    EXPECT_EQ(CachedAnalysisValue::maskCost(8000, 0), 0);
    EXPECT_EQ(CachedAnalysisValue::maskCost(std::numeric_limits<qint64>::max() / 2, 3),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(histogramValue().cost(), 3072);
    EXPECT_EQ(CachedAnalysisValue{SubjectDetectionResult{}}.cost(), 128);
    SubjectDetectionResult three;
    three.subjects.resize(3, DetectedSubject{DetectedSubjectKind::cat, QRectF(0, 0, 1, 1), 1, 1, 1, {}, {}});
    EXPECT_EQ(CachedAnalysisValue{three}.cost(), 384);
    QImage mask(10, 5, QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(CachedAnalysisValue{CachedAnalysisValue::FocusPeaking{mask}}.cost(), 200);
}

TEST(AnalysisCacheKeyTest, FocusSettingsSeparateResultsAndKindOrderDoesNotSeparateWork)
{
    const auto source = cacheTestSource("a");
    const auto red = ImageAnalysisKind::focusPeaking({0.5f, FocusPeakingColor::red});
    const auto green = ImageAnalysisKind::focusPeaking({0.5f, FocusPeakingColor::green});
    EXPECT_NE((AnalysisCacheKey{source, red}), (AnalysisCacheKey{source, green}));
    ImageAnalysisKinds first, second;
    first.insert(red);
    first.insert(ImageAnalysisKind::histogram());
    second.insert(ImageAnalysisKind::histogram());
    second.insert(red);
    EXPECT_EQ((AnalysisWorkKey{source, first}), (AnalysisWorkKey{source, second}));
    EXPECT_EQ(qHash(AnalysisWorkKey{source, first}), qHash(AnalysisWorkKey{source, second}));
    EXPECT_NE((AnalysisWorkKey{source, first}), (AnalysisWorkKey{cacheTestSource("a", 1024), second}));
}

TEST(AnalysisResultMemoryCacheTest, StoresFindsAndEvictsTheLeastRecentlyUsed)
{
    AnalysisResultMemoryCache cache(3 * 3072);
    const auto key = [](const QString& item) {
        return AnalysisCacheKey{cacheTestSource(item), ImageAnalysisKind::histogram()};
    };
    cache.insert(histogramValue(1), key("a"));
    cache.insert(histogramValue(2), key("b"));
    cache.insert(histogramValue(3), key("c"));
    EXPECT_EQ(cache.value(key("a")), histogramValue(1)); // a is now the most recent
    cache.insert(histogramValue(4), key("d"));
    EXPECT_FALSE(cache.value(key("b")));
    EXPECT_TRUE(cache.value(key("a")));
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_EQ(cache.totalCost(), 3 * 3072);

    cache.insert(histogramValue(5), key("a")); // replaces
    EXPECT_EQ(cache.value(key("a")), histogramValue(5));
    EXPECT_EQ(cache.count(), 3u);

    cache.removeValues([](const AnalysisCacheKey& k) { return k.source.fingerprint.cullable.rawValue == "c"; });
    EXPECT_FALSE(cache.value(key("c")));
    EXPECT_EQ(cache.count(), 2u);
}

TEST(AnalysisResultMemoryCacheTest, ALimitOfZeroSwitchesCachingOff)
{
    AnalysisResultMemoryCache cache;
    EXPECT_EQ(cache.byteLimit(), 67'108'864);
    const AnalysisCacheKey key{cacheTestSource("a"), ImageAnalysisKind::histogram()};
    cache.insert(histogramValue(), key);
    cache.setByteLimit(67'108'864); // the same limit keeps what is stored
    EXPECT_TRUE(cache.value(key));
    cache.setByteLimit(-5);
    EXPECT_EQ(cache.byteLimit(), 0);
    EXPECT_EQ(cache.count(), 0u);
    cache.insert(histogramValue(), key);
    EXPECT_FALSE(cache.value(key));
    EXPECT_EQ(cache.count(), 0u);
    cache.setByteLimit(100); // smaller than one histogram: not kept
    cache.insert(histogramValue(), key);
    EXPECT_FALSE(cache.value(key));
}
