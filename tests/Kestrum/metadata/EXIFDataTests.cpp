#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/CullableEXIFData.h"
#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/MediaAssetEXIFData.h"
#include "Kestrum/core/Json.h"
#include "tests/support/UTCDateTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace kestrum;
using vantrel::test::utc;

namespace {

// A record with every field present.
EXIFData fullRecord()
{
    return EXIFData{
        .dateTimeOriginal = utc(2024, 5, 1, 8, 30, 15, 250),
        .dateTimeDigitized = utc(2024, 5, 1, 8, 30, 16),
        .dateTimeModified = utc(2024, 6, 2, 9, 0, 0),
        .subSecTimeOriginal = "25",
        .offsetTimeOriginal = "+02:00",
        .offsetTimeDigitized = "+03:00",
        .make = "Nikon",
        .model = "Z 8",
        .lensModel = "NIKKOR Z 24-70mm f/2.8 S",
        .lensMake = "Nikon",
        .fNumber = 2.8,
        .iso = 6400,
        .aperture = 2.97,
        .focalLength = 50.0,
        .focalLengthIn35mm = 50,
        .exposureTime = 0.004,
        .exposureBiasValue = -0.7,
        .exposureProgram = EXIFExposureProgram::aperturePriority,
        .meteringMode = EXIFMeteringMode::pattern,
        .flash = EXIFFlash::off,
        .whiteBalance = EXIFWhiteBalance::automatic,
        .colorSpace = EXIFColorSpace::uncalibrated,
        .colorProfileName = "Display P3",
        .gpsLatitude = -33.8568,
        .gpsLongitude = 151.2153,
        .gpsAltitude = -12.5,
        .imageWidth = 8256,
        .imageHeight = 5504,
        .orientation = EXIFOrientation::mirroredRotate90CCW,
        .software = "Ver.02.00",
        .serialNumber = "3012345",
        .rating = 4,
        .userComment = "Harbour at dawn",
    };
}

} // namespace

TEST(EXIFData, CaptureTimestampPairsEachDateWithItsOwnOffset)
{
    const QDateTime original = utc(2024, 5, 1, 8, 0, 0);
    const QDateTime digitized = utc(2024, 5, 1, 9, 0, 0);
    struct Case {
        const char* name;
        EXIFData data;
        std::optional<CaptureTimestamp> expected;
    };
    const Case cases[] = {
        {"original with its offset",
         {.dateTimeOriginal = original, .offsetTimeOriginal = "+02:00", .offsetTimeDigitized = "+03:00"},
         CaptureTimestamp{original, "+02:00"}},
        {"original never borrows the digitized offset",
         {.dateTimeOriginal = original, .dateTimeDigitized = digitized, .offsetTimeDigitized = "+03:00"},
         CaptureTimestamp{original, std::nullopt}},
        {"digitized with its offset",
         {.dateTimeDigitized = digitized, .offsetTimeOriginal = "+02:00", .offsetTimeDigitized = "+03:00"},
         CaptureTimestamp{digitized, "+03:00"}},
        {"modified date is never used", {.dateTimeModified = original, .offsetTimeOriginal = "+02:00"}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.data.captureTimestamp(), c.expected);
    }
}

TEST(EXIFData, ColorSpaceDisplayName)
{
    struct Case {
        std::optional<EXIFColorSpace> space;
        std::optional<QString> profile;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {EXIFColorSpace::sRGB, "Display P3", "sRGB"},
        {EXIFColorSpace::adobeRGB, "Display P3", "Adobe RGB"},
        {EXIFColorSpace::uncalibrated, "Display P3", "Display P3"},
        {std::nullopt, "Display P3", "Display P3"},
        {EXIFColorSpace::uncalibrated, "", ""},
        {EXIFColorSpace::uncalibrated, std::nullopt, "Uncalibrated"},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile.value_or("<none>").toStdString());
        const EXIFData data{.colorSpace = c.space, .colorProfileName = c.profile};
        EXPECT_EQ(data.colorSpaceDisplayName(), c.expected);
    }
}

TEST(EXIFData, EqualityFieldByField)
{
    EXPECT_EQ(fullRecord(), fullRecord());
    EXPECT_EQ(EXIFData{}, EXIFData{});

    EXIFData withZeroLatitude;
    withZeroLatitude.gpsLatitude = 0.0;
    EXPECT_NE(withZeroLatitude, EXIFData{});
    EXIFData withEmptyComment;
    withEmptyComment.userComment = "";
    EXPECT_NE(withEmptyComment, EXIFData{});

    // Canonically equivalent texts are equal: precomposed against decomposed.
    EXIFData precomposed = fullRecord();
    precomposed.userComment = QStringLiteral("Caf\u00E9");
    EXIFData decomposed = fullRecord();
    decomposed.userComment = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(precomposed, decomposed);
    decomposed.userComment = QStringLiteral("Cafe");
    EXPECT_NE(precomposed, decomposed);

    // Dates as instants; reals by IEEE equality.
    EXIFData shifted = fullRecord();
    shifted.dateTimeOriginal = shifted.dateTimeOriginal->toOffsetFromUtc(7200);
    EXPECT_EQ(shifted, fullRecord());
    EXIFData nan;
    nan.fNumber = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(nan, nan);
    EXIFData negativeZero;
    negativeZero.gpsAltitude = -0.0;
    EXIFData positiveZero;
    positiveZero.gpsAltitude = 0.0;
    EXPECT_EQ(negativeZero, positiveZero);
}

TEST(EXIFData, EachFieldTakesPartInEquality)
{
    // Changing any one field of a full record makes it unequal.
    const EXIFData base = fullRecord();
    const Json encoded = base;
    ASSERT_EQ(encoded.size(), 33u);
    for (const auto& [key, value] : encoded.items()) {
        SCOPED_TRACE(key);
        Json without = encoded;
        without.erase(key);
        EXPECT_NE(without.get<EXIFData>(), base);
    }
}

TEST(EXIFData, JsonRoundTripKeepsEveryField)
{
    const EXIFData record = fullRecord();
    const Json encoded = record;
    EXPECT_EQ(encoded.get<EXIFData>(), record);
    EXPECT_EQ(decodeJson<EXIFData>(encodeJson(record)), record);

    std::vector<std::string> keys;
    for (const auto& [key, value] : encoded.items())
        keys.push_back(key);
    std::vector<std::string> expectedKeys{"dateTimeOriginal",
                                          "dateTimeDigitized",
                                          "dateTimeModified",
                                          "subSecTimeOriginal",
                                          "offsetTimeOriginal",
                                          "offsetTimeDigitized",
                                          "make",
                                          "model",
                                          "lensModel",
                                          "lensMake",
                                          "fNumber",
                                          "iso",
                                          "aperture",
                                          "focalLength",
                                          "focalLengthIn35mm",
                                          "exposureTime",
                                          "exposureBiasValue",
                                          "exposureProgram",
                                          "meteringMode",
                                          "flash",
                                          "whiteBalance",
                                          "colorSpace",
                                          "colorProfileName",
                                          "gpsLatitude",
                                          "gpsLongitude",
                                          "gpsAltitude",
                                          "imageWidth",
                                          "imageHeight",
                                          "orientation",
                                          "software",
                                          "serialNumber",
                                          "rating",
                                          "userComment"};
    std::sort(expectedKeys.begin(), expectedKeys.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expectedKeys);

    EXPECT_EQ(encoded["orientation"], 8);
    EXPECT_EQ(encoded["flash"], 16);
    EXPECT_EQ(encoded["colorSpace"], 65535);
    EXPECT_EQ(encoded["whiteBalance"], 0);
    EXPECT_EQ(encoded["exposureProgram"], 3);
    EXPECT_EQ(encoded["meteringMode"], 5);
    EXPECT_EQ(encoded["iso"], 6400);
    EXPECT_EQ(encoded["fNumber"], 2.8);
    EXPECT_EQ(encoded["dateTimeOriginal"], 736245015.25);
    EXPECT_EQ(encoded["offsetTimeOriginal"], "+02:00");
    EXPECT_EQ(encoded["focalLengthIn35mm"], 50);
}

TEST(EXIFData, JsonLeavesAbsentFieldsOut)
{
    EXPECT_EQ(Json(EXIFData{.make = "Canon"}), (Json{{"make", "Canon"}}));
    EXPECT_EQ(Json(EXIFData{}), Json::object());
    EXPECT_EQ(decodeJson<EXIFData>("{}"), EXIFData{});
    EXPECT_EQ(decodeJson<EXIFData>(R"({"iso":null,"make":null})"), EXIFData{});
    EXPECT_EQ(decodeJson<EXIFData>(R"({"Make":"Canon","unknown":[1,2],"iso":100})"), EXIFData{.iso = 100});
    EXPECT_EQ(decodeJson<EXIFData>(R"({"orientation":6})"),
              EXIFData{.orientation = EXIFOrientation::mirroredRotate90CW});
    EXPECT_EQ(decodeJson<EXIFData>(R"({"iso":100.0,"fNumber":4})"), (EXIFData{.fNumber = 4.0, .iso = 100}));
}

TEST(EXIFData, JsonOfTheWrongShapeFailsTheWholeRecord)
{
    const char* cases[] = {
        R"({"iso":"100"})",
        R"({"iso":100.5})",
        R"({"iso":true})",
        R"({"rating":1e30})",
        R"({"imageWidth":18446744073709551615})",
        R"({"fNumber":"2.8"})",
        R"({"fNumber":true})",
        R"({"make":42})",
        R"({"flash":2})",
        R"({"orientation":9})",
        R"({"colorSpace":0})",
        R"({"meteringMode":7})",
        R"({"whiteBalance":2})",
        R"({"exposureProgram":10})",
        R"({"dateTimeOriginal":"2024-05-01T08:30:00Z"})",
        R"({"make":"Canon","userComment":["x"]})",
        R"([])",
        R"("make")",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<EXIFData>(text), DecodingError);
        EXPECT_THROW(Json::parse(text).get<EXIFData>(), DecodingError);
    }
}

TEST(EXIFData, JsonRefusesNonFiniteReals)
{
    EXPECT_THROW(Json(EXIFData{.gpsLatitude = std::numeric_limits<double>::quiet_NaN()}), NonFiniteRealEncodingError);
    EXPECT_THROW(Json(EXIFData{.exposureTime = std::numeric_limits<double>::infinity()}), NonFiniteRealEncodingError);
}

TEST(MediaAssetEXIFData, EqualityComparesReferenceAndData)
{
    const MediaAssetRef ref{MediaEndpointID{"A"}, "file:///photos/IMG_1.CR3"};
    const MediaAssetEXIFData value{ref, fullRecord()};
    EXPECT_EQ(value, (MediaAssetEXIFData{ref, fullRecord()}));
    EXPECT_NE(value, (MediaAssetEXIFData{MediaAssetRef{MediaEndpointID{"B"}, ref.rawValue}, fullRecord()}));
    EXPECT_NE(value, (MediaAssetEXIFData{ref, EXIFData{}}));

    const CullableRef item{MediaEndpointID{"A"}, "file:///photos/IMG_1.CR3"};
    const CullableEXIFData assets{item, {value, MediaAssetEXIFData{ref, EXIFData{}}}};
    EXPECT_EQ(assets, (CullableEXIFData{item, {value, MediaAssetEXIFData{ref, EXIFData{}}}}));
    EXPECT_NE(assets, (CullableEXIFData{item, {MediaAssetEXIFData{ref, EXIFData{}}, value}}));
    EXPECT_NE(assets, (CullableEXIFData{item, {value}}));
}
