#include "Kestrum/renditions/ImageReadRequest.h"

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
