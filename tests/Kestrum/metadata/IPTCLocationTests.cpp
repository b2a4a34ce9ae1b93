#include "IPTCTestSupport.h"

#include "Kestrum/metadata/IPTCLocation.h"

#include <gtest/gtest.h>

#include <limits>

using kestrum::AltLang;
using kestrum::DecodingError;
using kestrum::IPTCLocation;
using kestrum::Json;
using vantrel::test::decodeText;
using vantrel::test::jsonRoundTrip;

namespace {

IPTCLocation fullLocation()
{
    return IPTCLocation{
        .city = "Bergen",
        .countryCode = "NO",
        .countryName = "Norway",
        .provinceState = "Vestland",
        .sublocation = "Bryggen",
        .worldRegion = "Europe",
        .gpsLatitude = 60.3975,
        .gpsLongitude = 5.3243,
        .gpsAltitude = -2.5,
        .gpsAltitudeRef = 1,
        .locationId = "loc:1",
        .locationIds = std::vector<QString>{"loc:1", "loc:2", "loc:1"},
        .locationName = AltLang{"Bryggen", QHash<QString, QString>{{"nb", "Bryggen i Bergen"}}},
    };
}

} // namespace

TEST(IPTCLocation, FullRecordKeepsEveryFieldThroughJSON)
{
    const IPTCLocation location = fullLocation();
    EXPECT_EQ(Json(location), Json::parse(R"({
        "city":"Bergen","countryCode":"NO","countryName":"Norway","provinceState":"Vestland",
        "sublocation":"Bryggen","worldRegion":"Europe","gpsLatitude":60.3975,"gpsLongitude":5.3243,
        "gpsAltitude":-2.5,"gpsAltitudeRef":1,"locationId":"loc:1","locationIds":["loc:1","loc:2","loc:1"],
        "locationName":{"defaultValue":"Bryggen","languageVariants":{"nb":"Bryggen i Bergen"}}})"));
    EXPECT_EQ(jsonRoundTrip(location), location);
    EXPECT_EQ(jsonRoundTrip(IPTCLocation{}), IPTCLocation{});
    EXPECT_EQ(Json(IPTCLocation{}), Json::object());
}

TEST(IPTCLocation, HasContent)
{
    struct Case {
        const char* name;
        IPTCLocation location;
        bool hasContent;
        bool hasCoordinates;
    };
    const Case cases[] = {
        {"nothing", {}, false, false},
        {"altitude only", {.gpsAltitude = 120, .gpsAltitudeRef = 0}, false, false},
        {"latitude only", {.gpsLatitude = 10}, true, false},
        {"longitude only", {.gpsLongitude = 10}, true, false},
        {"zero coordinates", {.gpsLatitude = 0, .gpsLongitude = 0}, true, true},
        {"empty city", {.city = ""}, true, false},
        {"empty world region", {.worldRegion = ""}, true, false},
        {"empty location id", {.locationId = ""}, true, false},
        {"empty id list", {.locationIds = std::vector<QString>{}}, false, false},
        {"id list", {.locationIds = std::vector<QString>{""}}, true, false},
        {"name with empty variants", {.locationName = AltLang{std::nullopt, QHash<QString, QString>{}}}, false, false},
        {"name with empty default", {.locationName = AltLang::fromText("")}, true, false},
        {"empty name", {.locationName = AltLang{}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.location.hasContent(), c.hasContent);
        EXPECT_EQ(c.location.hasCoordinates(), c.hasCoordinates);
    }
}

TEST(IPTCLocation, StoresValuesUncheckedAndComparesReals)
{
    const IPTCLocation odd{
        .gpsLatitude = 200, .gpsAltitudeRef = 7, .locationId = "x", .locationIds = std::vector<QString>{"y"}};
    EXPECT_EQ(jsonRoundTrip(odd), odd);

    EXPECT_EQ(IPTCLocation{.gpsLatitude = 0.0}, IPTCLocation{.gpsLatitude = -0.0});
    const IPTCLocation withNaN{.gpsLongitude = std::numeric_limits<double>::quiet_NaN()};
    const IPTCLocation copy = withNaN;
    EXPECT_FALSE(copy == withNaN);

    EXPECT_EQ(IPTCLocation{.city = QStringLiteral("Z\u00fcrich")},
              IPTCLocation{.city = QStringLiteral("Zu\u0308rich")});
    EXPECT_NE((IPTCLocation{.locationIds = std::vector<QString>{"a", "b"}}),
              (IPTCLocation{.locationIds = std::vector<QString>{"b", "a"}}));
    EXPECT_NE(IPTCLocation{.locationIds = std::vector<QString>{}}, IPTCLocation{});
    EXPECT_NE(IPTCLocation{.city = ""}, IPTCLocation{});
}

TEST(IPTCLocation, DecodingChecksShapes)
{
    EXPECT_EQ(decodeText<IPTCLocation>(R"({"gpsAltitudeRef":1,"gpsLatitude":12,"unknown":[1]})"),
              (IPTCLocation{.gpsLatitude = 12, .gpsAltitudeRef = 1}));
    EXPECT_EQ(decodeText<IPTCLocation>(R"({"city":null,"locationName":null,"locationIds":null})"), IPTCLocation{});

    const char* invalid[] = {
        R"({"gpsAltitudeRef":"1"})",
        R"({"gpsAltitudeRef":1.5})",
        R"({"gpsAltitudeRef":true})",
        R"({"gpsAltitudeRef":9223372036854775808})",
        R"({"gpsLatitude":"60.1"})",
        R"({"gpsLatitude":true})",
        R"({"locationIds":"loc:1"})",
        R"({"locationIds":["a",null]})",
        R"({"locationName":"Bryggen"})",
        R"({"city":["Bergen"]})",
        R"(["Bergen"])",
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeText<IPTCLocation>(text), DecodingError);
    }
}
