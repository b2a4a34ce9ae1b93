#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/metadata/IPTCLocation.h"
#include "Kestrum/templates/TemplateRenderer.h"
#include "tests/Kestrum/templates/TemplateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrum;
using kestrum::testing::displayStyle;
using kestrum::testing::pathStyle;
using R = TemplateRenderer;

TEST(ValueFormatting, CameraNumbers)
{
    struct Case {
        QString actual;
        const char* expected;
    } cases[] = {
        {R::apertureText(8), "f8"},
        {R::apertureText(22), "f22"},
        {R::apertureText(2.8), "f2.8"},
        {R::apertureText(5.6), "f5.6"},
        {R::apertureText(2.96), "f3.0"},
        {R::shutterSpeedText(0.004, displayStyle), "1/250"},
        {R::shutterSpeedText(0.004, pathStyle), "1-250"},
        {R::shutterSpeedText(0.3, displayStyle), "1/3"},
        {R::shutterSpeedText(0.8, displayStyle), "1/1"},
        {R::shutterSpeedText(0.8, pathStyle), "1-1"},
        {R::shutterSpeedText(1, displayStyle), "1s"},
        {R::shutterSpeedText(2.5, pathStyle), "2.5s"},
        {R::shutterSpeedText(30, pathStyle), "30s"},
        {R::exposureCompensationText(0), "+0"},
        {R::exposureCompensationText(1), "+1"},
        {R::exposureCompensationText(-2), "-2"},
        {R::exposureCompensationText(0.33), "+0.3"},
        {R::exposureCompensationText(-0.67), "-0.7"},
        {R::oneDecimalText(6), "6"},
        {R::oneDecimalText(5.96), "6"},
        {R::oneDecimalText(5.66), "5.7"},
        {R::oneDecimalText(-1.25), "-1.3"},
        {R::aspectRatioText(6000, 4000, displayStyle), "3:2"},
        {R::aspectRatioText(6000, 4000, pathStyle), "3x2"},
        {R::aspectRatioText(1920, 1080, displayStyle), "16:9"},
        {R::aspectRatioText(4000, 4000, pathStyle), "1x1"},
        {R::aspectRatioText(5472, 3648, displayStyle), "3:2"},
        {R::aspectRatioText(4000, 6000, displayStyle), "2:3"},
        {R::aspectRatioText(0, 4000, displayStyle), "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(ValueFormatting, DurationsRatesAndSizes)
{
    struct Case {
        QString actual;
        const char* expected;
    } cases[] = {
        {R::durationText(3725.4, displayStyle), "01:02:05"},
        {R::durationText(3725.4, pathStyle), "01-02-05"},
        {R::durationText(59.6, displayStyle), "00:01:00"},
        {R::durationText(90000, displayStyle), "25:00:00"},
        {R::durationText(-5, displayStyle), "00:00:00"},
        {R::durationText(-5, pathStyle), "00-00-00"},
        {R::twoDecimalText(25), "25"},
        {R::twoDecimalText(29.970029), "29.97"},
        {R::twoDecimalText(23.976), "23.98"},
        {R::twoDecimalText(12.5), "12.5"},
        {R::twoDecimalText(0.125), "0.13"},
        {R::fileSizeText(512), "512B"},
        {R::fileSizeText(1023), "1023B"},
        {R::fileSizeText(1024), "1KB"},
        {R::fileSizeText(1536), "1KB"},
        {R::fileSizeText(1048575), "1023KB"},
        {R::fileSizeText(1048576), "1MB"},
        {R::fileSizeText(1073741823), "1023MB"},
        {R::fileSizeText(1073741824), "1.0GB"},
        {R::fileSizeText(1610612736), "1.5GB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(ValueFormatting, ValuesOutsideTheUsualRangeGiveTextWithoutCrashing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double x : {inf, -inf, nan, 1e300, -1e300}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(R::apertureText(x).isEmpty());
        EXPECT_FALSE(R::shutterSpeedText(x, displayStyle).isEmpty());
        EXPECT_FALSE(R::exposureCompensationText(x).isEmpty());
        EXPECT_FALSE(R::oneDecimalText(x).isEmpty());
        EXPECT_FALSE(R::durationText(x, pathStyle).isEmpty());
        EXPECT_FALSE(R::twoDecimalText(x).isEmpty());
    }
    EXPECT_EQ(R::shutterSpeedText(0, displayStyle), "0s");
    EXPECT_EQ(R::shutterSpeedText(1e-300, displayStyle).left(2), "1/");
    EXPECT_EQ(R::durationText(nan, displayStyle), "00:00:00");
}

TEST(ValueFormatting, MediaType)
{
    const auto asset = [](MediaAssetKind kind) {
        return MediaAsset(MediaAssetRef{MediaEndpointID{}, QStringLiteral("x")}, kind);
    };
    const auto item = [](std::vector<MediaAsset> assets) {
        Cullable c;
        c.assets = std::move(assets);
        return c;
    };
    EXPECT_EQ(R::mediaTypeText(item({asset(MediaAssetKind::video)})), "Video");
    EXPECT_EQ(R::mediaTypeText(item({asset(MediaAssetKind::video), asset(MediaAssetKind::xmp)})), "Video");
    EXPECT_EQ(R::mediaTypeText(item({asset(MediaAssetKind::video), asset(MediaAssetKind::processed)})), "Photo");
    EXPECT_EQ(R::mediaTypeText(item({asset(MediaAssetKind::raw), asset(MediaAssetKind::video)})), "Photo");
    EXPECT_EQ(R::mediaTypeText(item({})), "Photo");
}

TEST(ValueFormatting, LocationText)
{
    IPTCLocation location;
    EXPECT_EQ(R::locationText(location), "");
    location.city = "San Francisco";
    location.countryName = "United States";
    location.worldRegion = "North America";
    EXPECT_EQ(R::locationText(location), "San Francisco, United States");
    location.sublocation = "Fort Point";
    location.provinceState = "";
    EXPECT_EQ(R::locationText(location), "Fort Point, San Francisco, United States");
    location.provinceState = "  ";
    EXPECT_EQ(R::locationText(location), "Fort Point, San Francisco,   , United States");
}
