#include "Kestrum/core/Preferences.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRenditionReadResult.h"
#include "Kestrum/renditions/ImageRenditionRequestPriority.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace kestrum;

namespace {

ImageRenditionPreferences thumbnailPreferences()
{
    return {ImageAssetPreference::rawThenProcessed, RawDecodingPreference::embeddedPreview(),
            EmbeddedPreviewSelection::smallestSatisfyingTarget, ProcessedImageDecodingPreference::fullImage, true};
}

} // namespace

TEST(AppleRAWDecoderVersion, AcceptsOnlyVersionNumbersSixToNine)
{
    EXPECT_EQ(appleRAWDecoderVersionFromRawValue(5), std::nullopt);
    EXPECT_EQ(appleRAWDecoderVersionFromRawValue(10), std::nullopt);
    EXPECT_EQ(appleRAWDecoderVersionFromRawValue(6), AppleRAWDecoderVersion::version6);
    EXPECT_EQ(appleRAWDecoderVersionFromRawValue(9), AppleRAWDecoderVersion::version9);
    for (const auto version : allAppleRAWDecoderVersions)
        EXPECT_EQ(appleRAWDecoderVersionFromRawValue(rawValue(version)), version);
}

TEST(RawDecodingPreference, ComparesCaseAndDecoderVersion)
{
    const auto v6 = RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version6);
    const auto v7 = RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version7);
    EXPECT_EQ(v6, RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version6));
    EXPECT_NE(v6, v7);
    EXPECT_NE(RawDecodingPreference::embeddedPreview(), RawDecodingPreference::imageIO());
    EXPECT_NE(RawDecodingPreference::libRawDemosaic(), RawDecodingPreference::embeddedPreview());
    EXPECT_EQ(v7.appleRAWVersion(), AppleRAWDecoderVersion::version7);
    EXPECT_EQ(RawDecodingPreference::imageIO().appleRAWVersion(), std::nullopt);
}

TEST(ImageRenditionPreferences, EveryFieldTellsPreferencesApartAndHashesAgree)
{
    const auto base = thumbnailPreferences();
    auto otherAsset = base;
    otherAsset.assetPreference = ImageAssetPreference::processedThenRaw;
    auto otherDecoder = base;
    otherDecoder.rawDecoding = RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version8);
    auto otherVersion = otherDecoder;
    otherVersion.rawDecoding = RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version9);
    auto otherPreview = base;
    otherPreview.embeddedPreviewSelection = EmbeddedPreviewSelection::smallest;
    auto otherProcessed = base;
    otherProcessed.processedImageDecoding = ProcessedImageDecodingPreference::embeddedThumbnail;
    auto otherHalfSize = base;
    otherHalfSize.allowsLibRawHalfSize = false;

    const std::vector<ImageRenditionPreferences> all{base,         otherAsset,     otherDecoder, otherVersion,
                                                     otherPreview, otherProcessed, otherHalfSize};
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = 0; j < all.size(); ++j) {
            SCOPED_TRACE(testing::Message() << i << " vs " << j);
            EXPECT_EQ(all[i] == all[j], i == j);
        }
    }
    const std::unordered_set<ImageRenditionPreferences> set(all.begin(), all.end());
    EXPECT_EQ(set.size(), all.size());
    EXPECT_EQ(qHash(base), qHash(thumbnailPreferences()));
}

TEST(ImageReadRequest, EqualForTheSameItemTargetAndPreferences)
{
    const CullableRef item{MediaEndpointID{"e1"}, "file:///photos/a.cr3"};
    const ImageReadRequest request{item, ImageRenditionTarget::thumbnail(256), thumbnailPreferences()};

    EXPECT_EQ(request, (ImageReadRequest{item, ImageRenditionTarget::thumbnail(256), thumbnailPreferences()}));
    EXPECT_NE(request, (ImageReadRequest{CullableRef{MediaEndpointID{"e2"}, item.rawValue},
                                         ImageRenditionTarget::thumbnail(256), thumbnailPreferences()}));
    EXPECT_NE(request, (ImageReadRequest{item, ImageRenditionTarget::display(256), thumbnailPreferences()}));
    auto noHalfSize = thumbnailPreferences();
    noHalfSize.allowsLibRawHalfSize = false;
    EXPECT_NE(request, (ImageReadRequest{item, ImageRenditionTarget::thumbnail(256), noHalfSize}));
}

TEST(AppleRAWDecoderVersion, OffersNoSupportedVersionAndNamesDecoderVersionsByNumber)
{
    EXPECT_TRUE(supportedAppleRAWDecoderVersions().empty());
    EXPECT_EQ(coreImageDecoderVersions(AppleRAWDecoderVersion::version6), (QStringList{"6", "6.dng"}));
    EXPECT_EQ(coreImageDecoderVersions(AppleRAWDecoderVersion::version8), (QStringList{"8", "8.dng"}));
    EXPECT_TRUE(coreImageDecoderVersions(AppleRAWDecoderVersion::version9).isEmpty());
}

TEST(RawDecodingPreference, ReadsTheStoredDecoderSetting)
{
    struct Case {
        const char* stored;
        RawDecodingPreference expected;
    };
    const Case cases[] = {
        {"embedded", RawDecodingPreference::embeddedPreview()},
        {"imageIO", RawDecodingPreference::imageIO()},
        {"libRaw", RawDecodingPreference::libRawDemosaic()},
        {"appleRAW6", RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version6)},
        {"appleRAW7", RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version7)},
        {"appleRAW8", RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version8)},
        {"appleRAW9", RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version9)},
        {"appleRAW5", RawDecodingPreference::embeddedPreview()},
        {"appleRAW10", RawDecodingPreference::embeddedPreview()},
        {"appleRAW", RawDecodingPreference::embeddedPreview()},
        {"appleraw7", RawDecodingPreference::embeddedPreview()},
        {"LibRaw", RawDecodingPreference::embeddedPreview()},
        {"imageio", RawDecodingPreference::embeddedPreview()},
        {"", RawDecodingPreference::embeddedPreview()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(RawDecodingPreference::fromSettingValue(QString::fromUtf8(c.stored)), c.expected);
    }
}

TEST(ImageRenditionPreferences, PresetsFollowTheStoredSettings)
{
    using Settings = std::vector<std::pair<QString, QVariant>>;
    const auto preferences = [](ImageAssetPreference asset, RawDecodingPreference raw, bool halfSize) {
        return ImageRenditionPreferences{asset, raw, EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                         ProcessedImageDecodingPreference::fullImage, halfSize};
    };
    const auto raw = ImageAssetPreference::rawThenProcessed;
    const auto processed = ImageAssetPreference::processedThenRaw;
    const auto embedded = RawDecodingPreference::embeddedPreview();
    const auto libRaw = RawDecodingPreference::libRawDemosaic();
    struct Case {
        const char* name;
        Settings settings;
        ImageRenditionPreferences thumbnail;
        ImageRenditionPreferences fullImage;
        ImageRenditionPreferences applePhotos;
    };
    const Case cases[] = {
        {"nothing stored",
         {},
         preferences(raw, embedded, true),
         preferences(raw, embedded, true),
         preferences(ImageAssetPreference::currentVersion, embedded, true)},
        {"processed first and LibRaw everywhere, half size disabled",
         {{"image.thumbnailSourcePreference", "processed"},
          {"image.fullImageSourcePreference", "processed"},
          {"image.thumbnailRawDecoder", "libRaw"},
          {"image.fullImageRawDecoder", "libRaw"},
          {"perf.libRawDisableHalfSize", true},
          {"image.applePhotos.fullImageVersion", "original"}},
         preferences(processed, libRaw, true),
         preferences(processed, libRaw, false),
         preferences(ImageAssetPreference::originalVersion, embedded, true)},
        {"half size disabled only matters for a LibRaw full image",
         {{"image.fullImageRawDecoder", "imageIO"},
          {"perf.libRawDisableHalfSize", true},
          {"image.applePhotos.fullImageVersion", "originalAsset"}},
         preferences(raw, embedded, true),
         preferences(raw, RawDecodingPreference::imageIO(), true),
         preferences(raw, RawDecodingPreference::imageIO(), true)},
        {"stored decoder versions and unknown texts",
         {{"image.thumbnailSourcePreference", "Processed"},
          {"image.thumbnailRawDecoder", "appleRAW6"},
          {"image.fullImageRawDecoder", "appleRAW5"},
          {"image.applePhotos.fullImageVersion", "edited"}},
         preferences(raw, RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version6), true),
         preferences(raw, embedded, true),
         preferences(ImageAssetPreference::currentVersion, embedded, true)},
        {"values of another kind give the defaults",
         {{"image.thumbnailSourcePreference", 1},
          {"image.fullImageRawDecoder", true},
          {"perf.libRawDisableHalfSize", "true"},
          {"image.applePhotos.fullImageVersion", 2}},
         preferences(raw, embedded, true),
         preferences(raw, embedded, true),
         preferences(ImageAssetPreference::currentVersion, embedded, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const vantrel::test::TempFolder folder;
        Preferences store(folder.filePath("preferences.json"));
        for (const auto& [key, value] : c.settings)
            ASSERT_TRUE(store.setValue(key, value));
        EXPECT_EQ(ImageRenditionPreferences::thumbnailFromUserDefaults(store), c.thumbnail);
        EXPECT_EQ(ImageRenditionPreferences::fullImageFromUserDefaults(store), c.fullImage);
        EXPECT_EQ(ImageRenditionPreferences::applePhotosFullImageFromUserDefaults(store), c.applePhotos);
    }
}

TEST(ImageRenditionRequestPriority, OrdersByRawValueAndAcceptsZeroToTwo)
{
    EXPECT_LT(ImageRenditionRequestPriority::background, ImageRenditionRequestPriority::interactive);
    EXPECT_LT(ImageRenditionRequestPriority::interactive, ImageRenditionRequestPriority::critical);
    EXPECT_GT(ImageRenditionRequestPriority::critical, ImageRenditionRequestPriority::background);
    EXPECT_EQ(imageRenditionRequestPriorityFromRawValue(0), ImageRenditionRequestPriority::background);
    EXPECT_EQ(imageRenditionRequestPriorityFromRawValue(2), ImageRenditionRequestPriority::critical);
    EXPECT_EQ(imageRenditionRequestPriorityFromRawValue(3), std::nullopt);
    EXPECT_EQ(imageRenditionRequestPriorityFromRawValue(-1), std::nullopt);
    EXPECT_EQ(rawValue(ImageRenditionRequestPriority::interactive), 1);
}

TEST(ImageRenditionReadResult, NamesItsRequestInEveryCase)
{
    const CullableRef item{MediaEndpointID{"e1"}, "file:///photos/a.jpg"};
    const ImageReadRequest request{item, ImageRenditionTarget::thumbnail(256), thumbnailPreferences()};
    QImage pixels(4, 2, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    const ImageRendition rendition{item, request.target, pixels, QSizeF(4000, 2000)};

    const auto value = ImageRenditionReadResult::value(request, rendition);
    const auto absent = ImageRenditionReadResult::absent(request);
    const auto failure = ImageRenditionReadResult::failure(request, MediaEndpointReadError::notFound());
    EXPECT_EQ(value.kind(), ImageRenditionReadResult::Kind::value);
    EXPECT_EQ(absent.kind(), ImageRenditionReadResult::Kind::absent);
    EXPECT_EQ(failure.kind(), ImageRenditionReadResult::Kind::failure);
    for (const auto* result : {&value, &absent, &failure})
        EXPECT_EQ(result->request(), request);
    EXPECT_NE(failure, ImageRenditionReadResult::failure(request, MediaEndpointReadError::unreadable()));
    EXPECT_NE(value, absent);

    // Renditions compare by their pixels, not by which copy holds them.
    QImage samePixels(4, 2, QImage::Format_RGB32);
    samePixels.fill(Qt::red);
    EXPECT_EQ(value, ImageRenditionReadResult::value(request, {item, request.target, samePixels, QSizeF(4000, 2000)}));
    samePixels.setPixel(0, 0, qRgb(0, 0, 255));
    EXPECT_NE(value, ImageRenditionReadResult::value(request, {item, request.target, samePixels, QSizeF(4000, 2000)}));
}
