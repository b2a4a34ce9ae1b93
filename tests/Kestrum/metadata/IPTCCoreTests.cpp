#include "IPTCSamples.h"
#include "IPTCTestSupport.h"

#include "Kestrum/metadata/IPTCCore.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::decodeText;
using vantrel::test::jsonRoundTrip;
using vantrel::test::samples::fullCore;
using Texts = std::vector<QString>;

namespace {

const QDateTime created = *fullCore().dateCreated;

const char* const coreKeys[] = {
    "altTextAccessibility",
    "extendedDescriptionAccessibility",
    "headline",
    "description",
    "title",
    "keywords",
    "intellectualGenre",
    "category",
    "sceneCodes",
    "subjectCodes",
    "city",
    "provinceState",
    "country",
    "countryCode",
    "sublocation",
    "copyrightNotice",
    "creditLine",
    "usageTerms",
    "copyrightStatus",
    "source",
    "creatorNames",
    "creatorJobTitle",
    "creatorContactInfo",
    "dateCreated",
    "descriptionWriter",
    "jobId",
    "instructions",
};

} // namespace

TEST(IPTCCore, FullRecordEncodesEveryFieldUnderItsKey)
{
    const IPTCCore core = fullCore();
    const Json encoded = core;
    ASSERT_EQ(encoded.size(), std::size(coreKeys));
    for (const char* key : coreKeys)
        EXPECT_TRUE(encoded.contains(key)) << key;

    EXPECT_EQ(encoded["headline"], "Evening at Bryggen");
    EXPECT_EQ(encoded["keywords"], Json::parse(R"(["harbour","dusk","harbour"])"));
    EXPECT_EQ(encoded["description"],
              Json::parse(R"({"defaultValue":"Bryggen at dusk","languageVariants":{"nb":"Bryggen i skumringen"}})"));
    EXPECT_EQ(encoded["copyrightStatus"], "True");
    EXPECT_EQ(encoded["country"], "Norway");
    EXPECT_EQ(encoded["creatorContactInfo"], Json::parse(vantrel::test::samples::contactInfoJSON));
    EXPECT_EQ(encoded["dateCreated"], 736259415.25); // seconds since 2001-01-01 UTC

    EXPECT_EQ(jsonRoundTrip(core), core);
}

TEST(IPTCCore, EveryFieldTakesPartInCodingAndEquality)
{
    const IPTCCore core = fullCore();
    const Json encoded = core;
    for (const char* key : coreKeys) {
        SCOPED_TRACE(key);
        Json without = encoded;
        without.erase(key);
        const IPTCCore decoded = without.get<IPTCCore>();
        EXPECT_NE(decoded, core);
        EXPECT_EQ(Json(decoded), without);
    }
}

TEST(IPTCCore, EmptyRecordIsTheEmptyObject)
{
    EXPECT_EQ(Json(IPTCCore{}), Json::object());
    EXPECT_EQ(decodeText<IPTCCore>("{}"), IPTCCore{});

    Json nulls = Json::object();
    for (const char* key : coreKeys)
        nulls[key] = nullptr;
    nulls["someFutureField"] = Json::array({1, 2});
    EXPECT_EQ(nulls.get<IPTCCore>(), IPTCCore{});

    // A record stored before later fields existed.
    EXPECT_EQ(decodeText<IPTCCore>(R"({"headline":"H","keywords":["k"]})"),
              (IPTCCore{.headline = "H", .keywords = Texts{"k"}}));
}

TEST(IPTCCore, AbsentEmptyAndOrderAreKept)
{
    struct Case {
        const char* name;
        IPTCCore a;
        IPTCCore b;
    };
    const Case differing[] = {
        {"empty keywords vs absent", {.keywords = Texts{}}, {}},
        {"empty headline vs absent", {.headline = ""}, {}},
        {"keyword order", {.keywords = Texts{"a", "b"}}, {.keywords = Texts{"b", "a"}}},
        {"duplicate keyword", {.keywords = Texts{"a", "a"}}, {.keywords = Texts{"a"}}},
        {"creator order", {.creatorNames = Texts{"A", "B"}}, {.creatorNames = Texts{"B", "A"}}},
        {"empty contact info vs absent", {.creatorContactInfo = ContactInfo{}}, {}},
        {"status",
         {.copyrightStatus = CopyrightStatus::copyrighted},
         {.copyrightStatus = CopyrightStatus::publicDomain}},
        {"letter case", {.headline = "Dusk"}, {.headline = "dusk"}},
        {"date", {.dateCreated = created}, {.dateCreated = created.addMSecs(1)}},
    };
    for (const auto& c : differing) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.a, c.b);
        EXPECT_EQ(jsonRoundTrip(c.a), c.a);
        EXPECT_EQ(jsonRoundTrip(c.b), c.b);
    }
    EXPECT_EQ(Json(IPTCCore{.keywords = Texts{}}), Json::parse(R"({"keywords":[]})"));
    EXPECT_EQ(Json(IPTCCore{.headline = ""}), Json::parse(R"({"headline":""})"));
}

TEST(IPTCCore, TextsCompareByCanonicalEquivalenceAndDatesByInstant)
{
    const QString composed = QStringLiteral("Caf\u00e9");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(IPTCCore{.headline = composed}, IPTCCore{.headline = decomposed});
    EXPECT_EQ(IPTCCore{.keywords = Texts{composed}}, IPTCCore{.keywords = Texts{decomposed}});
    EXPECT_EQ(IPTCCore{.title = AltLang::fromText(composed)}, IPTCCore{.title = AltLang::fromText(decomposed)});
    EXPECT_EQ(IPTCCore{.creatorContactInfo = ContactInfo{.city = composed}},
              IPTCCore{.creatorContactInfo = ContactInfo{.city = decomposed}});

    const QDateTime sameInstantElsewhere = created.toTimeZone(QTimeZone(2 * 3600));
    EXPECT_EQ(IPTCCore{.dateCreated = created}, IPTCCore{.dateCreated = sameInstantElsewhere});
}

TEST(IPTCCore, DatesFollowTheEncodersDateCoding)
{
    const IPTCCore core{.dateCreated = created};
    const Json iso = encodeIPTCCore(core, DateCoding::iso8601Fractional);
    EXPECT_EQ(iso, Json::parse(R"({"dateCreated":"2024-05-01T12:30:15.250Z"})"));
    EXPECT_EQ(decodeIPTCCore(iso, DateCoding::iso8601Fractional), core);
    EXPECT_EQ(decodeIPTCCore(Json::parse(R"({"dateCreated":"2024-05-01T14:30:15.250+02:00"})"), DateCoding::iso8601),
              core);
    EXPECT_THROW(decodeIPTCCore(iso, DateCoding::referenceDateSeconds), DecodingError);
    EXPECT_THROW(decodeIPTCCore(Json(core), DateCoding::iso8601), DecodingError);
}

TEST(IPTCCore, WrongShapesFailTheWholeDecode)
{
    const char* invalid[] = {
        R"({"keywords":"a"})",
        R"({"keywords":["a",1]})",
        R"({"title":"Bryggen"})",
        R"({"description":["Bryggen"]})",
        R"({"headline":5})",
        R"({"copyrightStatus":"true"})",
        R"({"copyrightStatus":"Copyrighted"})",
        R"({"copyrightStatus":true})",
        R"({"creatorContactInfo":"Bergen"})",
        R"({"creatorContactInfo":{"city":1}})",
        R"({"dateCreated":"2024-05-01T12:30:15Z"})",
        R"({"headline":"ok","sceneCodes":{"0":"011900"}})",
        R"("headline")",
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeText<IPTCCore>(text), DecodingError);
    }

    // A failed decode leaves the caller's value as it was.
    IPTCCore kept = fullCore();
    EXPECT_THROW(Json::parse(R"({"headline":"new","keywords":"a"})").get_to(kept), DecodingError);
    EXPECT_EQ(kept, fullCore());
}

TEST(IPTCCore, LegacyLocationViewsTheFiveLocationFields)
{
    const IPTCCore countryOnly{.country = "Norway"};
    EXPECT_EQ(countryOnly.legacyLocation(), IPTCLocation{.countryName = "Norway"});

    const IPTCCore core = fullCore();
    EXPECT_EQ(core.legacyLocation(), (IPTCLocation{.city = "Bergen",
                                                   .countryCode = "NO",
                                                   .countryName = "Norway",
                                                   .provinceState = "Vestland",
                                                   .sublocation = "Bryggen"}));

    IPTCCore written = fullCore();
    IPTCLocation location = vantrel::test::samples::location("Oslo");
    location.city.reset();
    location.countryCode = "SE";
    written.setLegacyLocation(location);

    IPTCCore expected = fullCore();
    expected.city.reset();
    expected.countryCode = "SE";
    expected.country = "Norway";
    expected.provinceState = "Vestland";
    expected.sublocation = "Bryggen";
    EXPECT_EQ(written, expected);

    IPTCCore cleared = fullCore();
    cleared.setLegacyLocation(IPTCLocation{.worldRegion = "Europe", .gpsLatitude = 1, .gpsLongitude = 2});
    EXPECT_FALSE(cleared.city || cleared.countryCode || cleared.country || cleared.provinceState ||
                 cleared.sublocation);
    EXPECT_EQ(cleared.headline, core.headline);
}
