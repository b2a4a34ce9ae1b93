#include "IPTCSamples.h"
#include "IPTCTestSupport.h"

#include "Kestrum/metadata/IPTCExtension.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrum;
using namespace vantrel::test::samples;
using vantrel::test::decodeText;
using vantrel::test::jsonRoundTrip;

namespace {

const char* const extensionKeys[] = {
    "aiPromptInformation",
    "aiPromptWriterName",
    "aiSystemUsed",
    "aiSystemVersionUsed",
    "additionalModelInfo",
    "artworkOrObjects",
    "aboutCvTerms",
    "genres",
    "imageRegions",
    "eventName",
    "eventIds",
    "personNames",
    "personsWithDetails",
    "modelAges",
    "minorModelAgeDisclosure",
    "modelReleaseStatus",
    "modelReleaseIds",
    "organizationNames",
    "organizationCodes",
    "products",
    "propertyReleaseStatus",
    "propertyReleaseIds",
    "locationsCreated",
    "locationsShown",
    "copyrightOwners",
    "imageCreators",
    "imageCreatorImageId",
    "imageSuppliers",
    "imageSupplierImageId",
    "licensors",
    "otherConstraints",
    "dataMining",
    "contributors",
    "digitalSourceType",
    "digitalImageGuid",
    "maxAvailableHeight",
    "maxAvailableWidth",
    "registryEntries",
    "webStatementOfRights",
    "embeddedEncodedRightsExpressions",
    "linkedEncodedRightsExpressions",
};

} // namespace

TEST(IPTCExtension, FullRecordEncodesEveryFieldUnderItsKey)
{
    IPTCExtension extension = fullExtension();
    extension.maxAvailableHeight = 0;
    extension.maxAvailableWidth = -6000;
    const Json encoded = extension;
    ASSERT_EQ(encoded.size(), std::size(extensionKeys));
    for (const char* key : extensionKeys)
        EXPECT_TRUE(encoded.contains(key)) << key;

    EXPECT_EQ(encoded["modelAges"], Json::parse("[25,25,17]"));
    EXPECT_EQ(encoded["minorModelAgeDisclosure"], "AG-A18");
    EXPECT_EQ(encoded["modelReleaseStatus"], "MR-LMR");
    EXPECT_EQ(encoded["propertyReleaseStatus"], "PR-UPR");
    EXPECT_EQ(encoded["dataMining"], "http://ns.useplus.org/ldf/vocab/DMI-PROHIBITED-AIMLTRAINING");
    EXPECT_EQ(encoded["digitalSourceType"], "trainedAlgorithmicMedia");
    EXPECT_EQ(encoded["maxAvailableHeight"], 0);
    EXPECT_EQ(encoded["maxAvailableWidth"], -6000);
    EXPECT_EQ(encoded["imageSuppliers"], Json::parse(R"([{"name":"Supplier"}])"));
    EXPECT_EQ(encoded["imageRegions"][0], Json::parse(imageRegionJSON));
    EXPECT_EQ(encoded["licensors"][0], Json::parse(licensorJSON));
    EXPECT_EQ(encoded["artworkOrObjects"][0], Json::parse(artworkOrObjectJSON));
    EXPECT_EQ(encoded["linkedEncodedRightsExpressions"][0], Json::parse(linkedRightsExpressionJSON));

    EXPECT_EQ(jsonRoundTrip(extension), extension);
}

TEST(IPTCExtension, EveryFieldTakesPartInCodingAndEquality)
{
    const IPTCExtension extension = fullExtension();
    const Json encoded = extension;
    for (const char* key : extensionKeys) {
        SCOPED_TRACE(key);
        Json without = encoded;
        without.erase(key);
        const IPTCExtension decoded = without.get<IPTCExtension>();
        EXPECT_NE(decoded, extension);
        EXPECT_EQ(Json(decoded), without);
    }
}

TEST(IPTCExtension, EmptyRecordIsTheEmptyObject)
{
    EXPECT_EQ(Json(IPTCExtension{}), Json::object());
    EXPECT_EQ(decodeText<IPTCExtension>("{}"), IPTCExtension{});

    Json nulls = Json::object();
    for (const char* key : extensionKeys)
        nulls[key] = nullptr;
    nulls["aiPromptLanguage"] = "en";
    EXPECT_EQ(nulls.get<IPTCExtension>(), IPTCExtension{});

    // A record stored before the generative-AI fields existed.
    Json older = Json(fullExtension());
    older.erase("aiPromptInformation");
    older.erase("aiSystemUsed");
    IPTCExtension expected = fullExtension();
    expected.aiPromptInformation.reset();
    expected.aiSystemUsed.reset();
    EXPECT_EQ(older.get<IPTCExtension>(), expected);
}

TEST(IPTCExtension, AbsentEmptyAndOrderAreKept)
{
    struct Case {
        const char* name;
        IPTCExtension a;
        IPTCExtension b;
    };
    const Case differing[] = {
        {"age order", {.modelAges = std::vector<qint64>{16, 25}}, {.modelAges = std::vector<qint64>{25, 16}}},
        {"duplicate age", {.modelAges = std::vector<qint64>{25, 25}}, {.modelAges = std::vector<qint64>{25}}},
        {"empty locations shown", {.locationsShown = std::vector<IPTCLocation>{}}, {}},
        {"created vs shown",
         {.locationsCreated = std::vector<IPTCLocation>{location("Bergen")}},
         {.locationsShown = std::vector<IPTCLocation>{location("Bergen")}}},
        {"location order",
         {.locationsShown = std::vector<IPTCLocation>{location("A"), location("B")}},
         {.locationsShown = std::vector<IPTCLocation>{location("B"), location("A")}}},
        {"zero height vs absent", {.maxAvailableHeight = 0}, {}},
        {"height vs width", {.maxAvailableHeight = 10}, {.maxAvailableWidth = 10}},
        {"negative height", {.maxAvailableHeight = -1}, {.maxAvailableHeight = 1}},
        {"release status", {.modelReleaseStatus = ModelReleaseStatus::none}, {}},
        {"owners vs creators",
         {.copyrightOwners = std::vector<Entity>{entity()}},
         {.imageCreators = std::vector<Entity>{entity()}}},
        {"empty prompt vs absent", {.aiPromptInformation = ""}, {}},
    };
    for (const auto& c : differing) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.a, c.b);
        EXPECT_EQ(jsonRoundTrip(c.a), c.a);
        EXPECT_EQ(jsonRoundTrip(c.b), c.b);
    }
    EXPECT_EQ(Json(IPTCExtension{.locationsShown = std::vector<IPTCLocation>{}}),
              Json::parse(R"({"locationsShown":[]})"));

    EXPECT_EQ(IPTCExtension{.eventIds = Texts{QStringLiteral("f\u00eate")}},
              IPTCExtension{.eventIds = Texts{QStringLiteral("fe\u0302te")}});
}

TEST(IPTCExtension, NaNInsideARegionMakesTheRecordUnequalToItsCopy)
{
    const IPTCExtension extension{
        .imageRegions = std::vector<ImageRegion>{
            ImageRegion{.regionBoundary = RegionBoundary{.x = std::numeric_limits<double>::quiet_NaN()}}}};
    const IPTCExtension copy = extension;
    EXPECT_FALSE(copy == extension);
}

TEST(IPTCExtension, WrongShapesFailTheWholeDecode)
{
    const char* invalid[] = {
        R"({"digitalSourceType":"http://cv.iptc.org/newscodes/digitalsourcetype/print"})",
        R"({"digitalSourceType":"Print"})",
        R"({"modelReleaseStatus":"mr-non"})",
        R"({"modelReleaseStatus":"http://ns.useplus.org/ldf/vocab/MR-NON"})",
        R"({"minorModelAgeDisclosure":"18"})",
        R"({"propertyReleaseStatus":"MR-NON"})",
        R"({"dataMining":"DMI-UNSPECIFIED"})",
        R"({"modelAges":["25"]})",
        R"({"modelAges":[25.5]})",
        R"({"modelAges":25})",
        R"({"maxAvailableWidth":"6000"})",
        R"({"maxAvailableHeight":1.5})",
        R"({"eventIds":"event-1"})",
        R"({"eventName":"Festival"})",
        R"({"imageRegions":[{"regionBoundary":{"x":"12"}}]})",
        R"({"imageRegions":[{"contentTypes":"face"}]})",
        R"({"locationsShown":[{"gpsAltitudeRef":"1"}]})",
        R"({"licensors":[{"name":"L"},"Licensor"]})",
        R"({"personsWithDetails":[{"characteristics":[{"cvTermName":"x"}]}]})",
        R"({"aiPromptInformation":"ok","copyrightOwners":{"name":"Owner"}})",
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeText<IPTCExtension>(text), DecodingError);
    }

    EXPECT_EQ(decodeText<IPTCExtension>(R"({"imageRegions":[{"regionBoundary":{"x":12}}]})"),
              (IPTCExtension{.imageRegions =
                                 std::vector<ImageRegion>{ImageRegion{.regionBoundary = RegionBoundary{.x = 12}}}}));
    EXPECT_EQ(decodeText<IPTCExtension>(R"({"digitalSourceType":"print","maxAvailableWidth":6000.0})"),
              (IPTCExtension{.digitalSourceType = DigitalSourceType::print, .maxAvailableWidth = 6000}));
}
