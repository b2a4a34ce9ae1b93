#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/MediaAssetVideoMetadata.h"
#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/VideoMetadata.h"
#include "Kestrum/metadata/VideoMetadataReadResult.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrum;

namespace {

VideoMetadata fullMetadata()
{
    return VideoMetadata{
        .durationSeconds = 12.5,
        .nominalFrameRate = 29.97,
        .codec = "Apple ProRes 422 HQ",
        .estimatedDataRate = 2.2e8,
        .hasAudio = true,
        .whiteBalanceKelvin = 5600,
        .shutterAngle = 180.0,
    };
}

} // namespace

TEST(VideoMetadata, JsonRoundTripAndKeys)
{
    const VideoMetadata full = fullMetadata();
    const Json encoded = full;
    EXPECT_EQ(encoded, (Json{{"durationSeconds", 12.5},
                             {"nominalFrameRate", 29.97},
                             {"codec", "Apple ProRes 422 HQ"},
                             {"estimatedDataRate", 2.2e8},
                             {"hasAudio", true},
                             {"whiteBalanceKelvin", 5600},
                             {"shutterAngle", 180.0}}));
    EXPECT_EQ(encoded.get<VideoMetadata>(), full);
    EXPECT_EQ(decodeJson<VideoMetadata>(encodeJson(full)), full);

    const VideoMetadata zeroes{.durationSeconds = 0.0, .hasAudio = false, .shutterAngle = -0.0};
    EXPECT_EQ(decodeJson<VideoMetadata>(encodeJson(zeroes)), zeroes);
}

TEST(VideoMetadata, JsonLeavesAbsentFieldsOut)
{
    EXPECT_EQ(Json(VideoMetadata{.hasAudio = false}), (Json{{"hasAudio", false}}));
    EXPECT_EQ(decodeJson<VideoMetadata>("{}"), VideoMetadata{});
    EXPECT_EQ(decodeJson<VideoMetadata>(R"({"whiteBalanceKelvin":null,"other":"x"})"), VideoMetadata{});
    EXPECT_EQ(decodeJson<VideoMetadata>(R"({"durationSeconds":3})"), VideoMetadata{.durationSeconds = 3.0});
}

TEST(VideoMetadata, JsonOfTheWrongShapeFails)
{
    const char* cases[] = {
        R"({"whiteBalanceKelvin":"5600"})",
        R"({"whiteBalanceKelvin":5600.5})",
        R"({"hasAudio":1})",
        R"({"hasAudio":"true"})",
        R"({"durationSeconds":true})",
        R"({"codec":1})",
        R"([])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<VideoMetadata>(text), DecodingError);
    }
    EXPECT_THROW(Json(VideoMetadata{.shutterAngle = std::numeric_limits<double>::quiet_NaN()}),
                 NonFiniteRealEncodingError);
}

TEST(VideoMetadata, Equality)
{
    EXPECT_EQ(fullMetadata(), fullMetadata());
    EXPECT_EQ(VideoMetadata{}, VideoMetadata{});
    EXPECT_NE(VideoMetadata{.hasAudio = false}, VideoMetadata{});
    EXPECT_EQ(VideoMetadata{.durationSeconds = 0.0}, VideoMetadata{.durationSeconds = -0.0});
    const VideoMetadata nan{.nominalFrameRate = std::numeric_limits<double>::quiet_NaN()};
    EXPECT_NE(nan, nan);
    EXPECT_EQ(VideoMetadata{.codec = QStringLiteral("Caf\u00E9")},
              VideoMetadata{.codec = QStringLiteral("Cafe\u0301")});

    const MediaAssetRef ref{MediaEndpointID{"A"}, "file:///clips/C0001.MP4"};
    EXPECT_EQ((MediaAssetVideoMetadata{ref, fullMetadata()}), (MediaAssetVideoMetadata{ref, fullMetadata()}));
    EXPECT_NE((MediaAssetVideoMetadata{ref, fullMetadata()}),
              (MediaAssetVideoMetadata{MediaAssetRef{MediaEndpointID{"B"}, ref.rawValue}, fullMetadata()}));
    EXPECT_NE((MediaAssetVideoMetadata{ref, fullMetadata()}), (MediaAssetVideoMetadata{ref, VideoMetadata{}}));

    const VideoMetadataReadResult result{EXIFData{.make = "Sony"}, fullMetadata()};
    EXPECT_EQ(result, (VideoMetadataReadResult{EXIFData{.make = "Sony"}, fullMetadata()}));
    EXPECT_NE(result, (VideoMetadataReadResult{EXIFData{.make = "Canon"}, fullMetadata()}));
    EXPECT_NE(result, (VideoMetadataReadResult{EXIFData{.make = "Sony"}, VideoMetadata{}}));
}
