#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/VideoMetadata.h"
#include "Kestrum/templates/TemplateRenderer.h"
#include "VariableExpectations.h"
#include "tests/Kestrum/templates/TemplateTestSupport.h"
#include "tests/support/FullEXIFSample.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::testing;

namespace {

// The shared sample without a recorded APEX aperture, so that the APEX and
// exposure values derive from the f-number.
EXIFData fullEXIF()
{
    EXIFData e = vantrel::test::fullEXIFSample();
    e.aperture = std::nullopt;
    return e;
}

} // namespace

TEST(CameraVariables, EveryNameFromFullEXIF)
{
    TemplateVariableMap map;
    TemplateRenderer::addCameraVariables(map, fullEXIF(), displayStyle);
    expectVariables(map, {
                             {"CameraMake", "FUJIFILM"},
                             {"CameraModel", "FUJIFILM X-T5"},
                             {"LensModel", "XF23mmF1.4 R LM WR"},
                             {"LensMake", "FUJIFILM"},
                             {"Firmware", "Digital Camera X-T5 Ver2.00"},
                             {"Software", "Digital Camera X-T5 Ver2.00"},
                             {"SerialNumber", "12345"},
                             {"ISO", "400"},
                             {"Aperture", "f2.8"},
                             {"ShutterSpeed", "1/250"},
                             {"FocalLength", "23mm"},
                             {"FocalLength35", "35mm"},
                             {"ExposureComp", "-0.7"},
                             {"MeteringMode", "Center-Weighted"},
                             {"ExposureProgram", "Aperture Priority"},
                             {"Flash", "Auto, Fired, Red-Eye Reduction"},
                             {"WhiteBalance", "Auto"},
                             {"ColorSpace", "sRGB"},
                             {"Orientation", "Mirrored, Rotate 90\u00B0 CW"},
                             {"UserComment", "hello"},
                             {"Width", "6000"},
                             {"Height", "4000"},
                             {"PixelCount", "24000000"},
                             {"MaxDimension", "6000"},
                             {"Megapixels", "24.0"},
                             {"AspectRatio", "3:2"},
                             // AV = 2 log2 2.8 = 2.97, TV = log2 250 = 7.97, log2 4 = 2
                             {"ApexAperture", "3"},
                             {"ApexTime", "8"},
                             {"ExposureValue100", "10.9"},
                             {"ExposureValue", "12.9"},
                         });
    EXPECT_EQ(map.size(), 30);

    map.clear();
    TemplateRenderer::addCameraVariables(map, fullEXIF(), pathStyle);
    expectVariables(map, {{"ShutterSpeed", "1-250"}, {"AspectRatio", "3x2"}});
}

TEST(CameraVariables, MissingAndPartialSources)
{
    TemplateVariableMap map;
    TemplateRenderer::addCameraVariables(map, std::nullopt, displayStyle);
    EXPECT_TRUE(map.isEmpty());

    EXIFData modelOnly;
    modelOnly.model = "X100V";
    TemplateRenderer::addCameraVariables(map, modelOnly, displayStyle);
    TemplateRenderer::addGPSVariables(map, modelOnly);
    EXPECT_EQ(map, (TemplateVariableMap{{"CameraModel", "X100V"}, {"HasGPS", "0"}}));

    struct Case {
        const char* what;
        EXIFData exif;
        std::initializer_list<Expectation> expected;
    };
    EXIFData widthOnly;
    widthOnly.imageWidth = 6000;
    EXIFData zeroWidth;
    zeroWidth.imageWidth = 0;
    zeroWidth.imageHeight = 4000;
    EXIFData portrait;
    portrait.imageWidth = 4000;
    portrait.imageHeight = 6000;
    EXIFData hugeSize;
    hugeSize.imageWidth = qint64(1) << 40;
    hugeSize.imageHeight = qint64(1) << 40;
    EXIFData noISO;
    noISO.aperture = 5.0;
    noISO.exposureTime = 0.125;
    EXIFData isoZero = noISO;
    isoZero.iso = 0;
    EXIFData zeroTime;
    zeroTime.fNumber = 4;
    zeroTime.exposureTime = 0;
    EXIFData timeOnly;
    timeOnly.exposureTime = 2;
    const Case cases[] = {
        {"width only", widthOnly, {{"Width", "6000"}, {"Height", {}}, {"PixelCount", {}}, {"AspectRatio", {}}}},
        {"zero width",
         zeroWidth,
         {{"PixelCount", "0"}, {"MaxDimension", "4000"}, {"Megapixels", "0.0"}, {"AspectRatio", "Unknown"}}},
        {"portrait", portrait, {{"AspectRatio", "2:3"}, {"MaxDimension", "6000"}}},
        {"size beyond 64 bits", hugeSize, {{"Width", "1099511627776"}, {"PixelCount", {}}, {"Megapixels", {}}}},
        {"no ISO",
         noISO,
         {{"ApexAperture", "5"}, {"ApexTime", "3"}, {"ExposureValue100", "8"}, {"ExposureValue", "8"}}},
        {"ISO 0", isoZero, {{"ExposureValue100", "8"}, {"ExposureValue", "8"}}},
        {"zero exposure time",
         zeroTime,
         {{"ApexAperture", "4"}, {"ApexTime", {}}, {"ExposureValue", {}}, {"ShutterSpeed", "0s"}}},
        {"time without aperture", timeOnly, {{"ApexTime", "-1"}, {"ApexAperture", {}}, {"ExposureValue100", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemplateVariableMap m;
        TemplateRenderer::addCameraVariables(m, c.exif, displayStyle);
        expectVariables(m, c.expected);
    }
}

TEST(GPSVariables, Position)
{
    TemplateVariableMap map;
    TemplateRenderer::addGPSVariables(map, std::nullopt);
    EXPECT_EQ(map, (TemplateVariableMap{{"HasGPS", "0"}}));

    map.clear();
    TemplateRenderer::addGPSVariables(map, fullEXIF());
    expectVariables(map, {{"HasGPS", "1"},
                          {"GPSLatitude", "37.810500"},
                          {"GPSLongitude", "-122.477100"},
                          {"GPSAltitude", "-12m"},
                          {"GPSCoordinates", "37.810500,-122.477100"}});

    EXIFData latitudeOnly;
    latitudeOnly.gpsLatitude = -33.5;
    map.clear();
    TemplateRenderer::addGPSVariables(map, latitudeOnly);
    expectVariables(map, {{"HasGPS", "0"}, {"GPSLatitude", "-33.500000"}, {"GPSCoordinates", {}}, {"GPSAltitude", {}}});

    EXIFData longitudeOnly;
    longitudeOnly.gpsLongitude = 2.3522;
    longitudeOnly.gpsAltitude = std::numeric_limits<double>::infinity();
    map.clear();
    TemplateRenderer::addGPSVariables(map, longitudeOnly);
    expectVariables(map, {{"HasGPS", "0"}, {"GPSLongitude", "2.352200"}, {"GPSAltitude", {}}});
}

TEST(VideoVariables, EveryNameByStyle)
{
    VideoMetadata video;
    video.durationSeconds = 83.4;
    video.nominalFrameRate = 29.97;
    video.codec = "HEVC";
    video.estimatedDataRate = 100'000'000;
    video.hasAudio = true;
    video.whiteBalanceKelvin = 5500;
    video.shutterAngle = 180;

    TemplateVariableMap map;
    TemplateRenderer::addVideoVariables(map, video, displayStyle);
    expectVariables(map, {{"VideoDuration", "00:01:23"},
                          {"VideoDurationSeconds", "83.4"},
                          {"VideoFrameRate", "29.97"},
                          {"VideoCodec", "HEVC"},
                          {"VideoBitRate", "100.0 Mbps"},
                          {"VideoHasAudio", "1"},
                          {"VideoWhiteBalance", "5500K"},
                          {"VideoShutterAngle", "180\u00B0"}});
    EXPECT_EQ(map.size(), 8);

    video.estimatedDataRate = 1'234'567;
    video.shutterAngle = 172.8;
    video.hasAudio = false;
    map.clear();
    TemplateRenderer::addVideoVariables(map, video, pathStyle);
    expectVariables(map, {{"VideoDuration", "00-01-23"},
                          {"VideoBitRate", "1.2Mbps"},
                          {"VideoHasAudio", "0"},
                          {"VideoShutterAngle", "172.8deg"}});
}

TEST(VideoVariables, MissingSources)
{
    TemplateVariableMap map;
    TemplateRenderer::addVideoVariables(map, std::nullopt, displayStyle);
    EXPECT_TRUE(map.isEmpty());

    VideoMetadata codecOnly;
    codecOnly.codec = "H.264";
    TemplateRenderer::addVideoVariables(map, codecOnly, displayStyle);
    EXPECT_EQ(map, (TemplateVariableMap{{"VideoCodec", "H.264"}}));
}
