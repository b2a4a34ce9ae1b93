#include "persistence/records/EXIFCameraPresetValues.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantrel::persistence;

TEST(EXIFCameraPresetValues, ParsesShutterSpeeds)
{
    const struct {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"1/250", 0.004}, {" 1/250 S ", 0.004}, {"1/250s", 0.004}, {"0.004", 0.004}, {"2", 2.0},     {"2s", 2.0},
        {"2.0 s", 2.0},   {"1e-3", 0.001},      {"0x1p-2", 0.25},  {"+4/2", 2.0},    {"1/0", {}},    {"0", {}},
        {"-1/250", {}},   {"1/-250", {}},       {"1/", {}},        {"/250", {}},     {"1//250", {}}, {"1/2/3", {}},
        {"", {}},         {"abc", {}},          {"1 / 250", {}},   {"2ss", {}},      {"inf", {}},    {"nan", {}},
        {"1e400", {}},    {"1,5", {}},          {"s", {}},         {" 2 s s", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = EXIFCameraPresetValues::parseShutterSpeed(QString::fromLatin1(c.text));
        ASSERT_EQ(parsed.has_value(), c.seconds.has_value());
        if (parsed) {
            EXPECT_DOUBLE_EQ(*parsed, *c.seconds);
        }
    }
}

TEST(EXIFCameraPresetValues, FormatsShutterSpeeds)
{
    const struct {
        std::optional<double> seconds;
        const char* text;
    } cases[] = {
        {0.004, "1/250"},
        {1.0 / 3, "1/3"},
        {0.5, "1/2"},
        {1.0 / 8000, "1/8000"},
        {0.3, "0.3"},
        {1, "1.0"},
        {2, "2.0"},
        {1.5, "1.5"},
        {30, "30.0"},
        {3600, "3600.0"},
        {0.66, "0.66"},
        {{}, ""},
        {0, ""},
        {-1, ""},
        {std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {1e16, "1e+16"},
        {123456789012.5, "123456789012.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EXIFCameraPresetValues::formatShutterSpeed(c.seconds), QLatin1String(c.text));
    }
    // A reciprocal too large for a 64-bit integer still gives a text.
    EXPECT_FALSE(EXIFCameraPresetValues::formatShutterSpeed(1e-20).isEmpty());
    // What the editor stores reads back as the same speed.
    for (double t : {0.004, 0.3, 2.0, 1e-7, 0.66}) {
        const auto reparsed = EXIFCameraPresetValues::parseShutterSpeed(EXIFCameraPresetValues::formatShutterSpeed(t));
        ASSERT_TRUE(reparsed) << t;
        EXPECT_NEAR(*reparsed, t, t * 1e-4);
    }
}

TEST(EXIFCameraPresetValues, UsableValuesIgnoreTheIncludedSet)
{
    EXIFCameraPresetValues values;
    values.make = QStringLiteral("   ");
    values.model = QStringLiteral(" X100 ");
    values.iso = 0;
    values.shutterSpeed = QStringLiteral("1/0");
    EXPECT_TRUE(values.isEmpty());
    EXPECT_FALSE(values.hasValue(EXIFCameraPresetField::make));
    EXPECT_TRUE(values.hasValue(EXIFCameraPresetField::model));
    EXPECT_TRUE(values.hasValue(EXIFCameraPresetField::iso));
    EXPECT_FALSE(values.hasValue(EXIFCameraPresetField::focalLength));
    EXPECT_FALSE(values.hasValue(EXIFCameraPresetField::shutterSpeed));
    values.shutterSpeed = QStringLiteral("1/60");
    EXPECT_TRUE(values.hasValue(EXIFCameraPresetField::shutterSpeed));
    EXPECT_DOUBLE_EQ(*values.shutterSpeedSeconds(), 1.0 / 60);
}

TEST(EXIFCameraPresetValues, JSONFormRoundTripsAndRejectsUnknownFields)
{
    EXIFCameraPresetValues empty;
    const nlohmann::json emptyJSON = empty;
    EXPECT_EQ(emptyJSON.at("includedFields"), nlohmann::json::array());
    EXPECT_FALSE(emptyJSON.contains("iso"));
    EXPECT_EQ(emptyJSON.at("comment"), "");
    EXPECT_EQ(emptyJSON.get<EXIFCameraPresetValues>(), empty);
    EXPECT_TRUE(emptyJSON.get<EXIFCameraPresetValues>().isEmpty());

    EXIFCameraPresetValues full;
    full.includedFields = {EXIFCameraPresetField::comment, EXIFCameraPresetField::make, EXIFCameraPresetField::iso};
    full.make = QStringLiteral("Zeiss");
    full.iso = 400;
    full.focalLength = 35;
    full.aperture = 1.4;
    full.shutterSpeed = QStringLiteral("1/125");
    full.comment = QStringLiteral("Analog");
    const nlohmann::json json = full;
    EXPECT_EQ(json.at("includedFields"), (nlohmann::json{"make", "iso", "comment"}));
    EXPECT_TRUE(json.at("iso").is_number_integer());
    EXPECT_EQ(json.get<EXIFCameraPresetValues>(), full);

    nlohmann::json twice = json;
    twice["includedFields"] = {"iso", "make", "iso", "comment"};
    EXPECT_EQ(twice.get<EXIFCameraPresetValues>(), full);
    nlohmann::json unknown = json;
    unknown["includedFields"] = {"iso", "flash"};
    EXPECT_THROW(unknown.get<EXIFCameraPresetValues>(), kestrum::DecodingError);
    nlohmann::json noComment = json;
    noComment.erase("comment");
    EXPECT_THROW(noComment.get<EXIFCameraPresetValues>(), kestrum::DecodingError);
    nlohmann::json nullNumbers = json;
    nullNumbers["iso"] = nullptr;
    nullNumbers.erase("aperture");
    const auto decoded = nullNumbers.get<EXIFCameraPresetValues>();
    EXPECT_FALSE(decoded.iso);
    EXPECT_FALSE(decoded.aperture);
    EXPECT_EQ(decoded.focalLength, 35.0);

    EXIFCameraPresetValues notANumber = full;
    notANumber.aperture = std::nan("");
    EXPECT_FALSE(notANumber == notANumber);
}
