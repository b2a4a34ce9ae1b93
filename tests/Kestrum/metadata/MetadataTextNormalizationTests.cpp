#include "IPTCSamples.h"
#include "IPTCTestSupport.h"

#include "Kestrum/metadata/IPTCCore.h"
#include "Kestrum/metadata/IPTCExtension.h"
#include "Kestrum/metadata/MetadataTextNormalization.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test::samples;

namespace {

using Variants = QHash<QString, QString>;

IPTCCore normalized(IPTCCore core)
{
    normalize(core);
    return core;
}

IPTCExtension normalized(IPTCExtension extension)
{
    normalize(extension);
    return extension;
}

} // namespace

TEST(MetadataTextNormalization, TrimsOnlyTrailingSpaceSeparatorsAndTabs)
{
    struct Case {
        const char* name;
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {"space and tab", "Berlin \t", "Berlin"},
        {"two leading spaces kept", "  Berlin", "  Berlin"},
        {"inner white space kept", "Old  Town \t", "Old  Town"},
        {"line feed kept", "Berlin\n", "Berlin\n"},
        {"carriage return kept", "Berlin\r", "Berlin\r"},
        {"line separator kept", QStringLiteral("Berlin\u2028"), QStringLiteral("Berlin\u2028")},
        {"space before a line feed kept", "Berlin \n", "Berlin \n"},
        {"three spaces", "   ", ""},
        {"empty", "", ""},
        {"no-break, thin, ideographic spaces", QStringLiteral("Berlin\u00a0\u2009\u3000"), "Berlin"},
        {"narrow no-break and Ogham space mark", QStringLiteral("x\u202f\u1680"), "x"},
        {"zero-width space is no separator", QStringLiteral("x\u200b"), QStringLiteral("x\u200b")},
        {"combining mark after a space ends the run", QStringLiteral("x \u0301"), QStringLiteral("x \u0301")},
        {"text beyond the basic plane", QStringLiteral("\U0001F600 "), QStringLiteral("\U0001F600")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trimTrailingWhitespace(c.input), c.expected);
    }
}

TEST(MetadataTextNormalization, TextsListsAndLanguageAlternativesOfIPTCCore)
{
    IPTCCore core;
    core.headline = "Berlin  ";
    core.intellectualGenre = " Berlin";
    core.category = "Feature\n";
    core.city = "\t\t";
    core.country = "";
    core.keywords = std::vector<QString>{"a ", "", "  ", "a"};
    core.sceneCodes = std::vector<QString>{" ", ""};
    core.subjectCodes = std::vector<QString>{};
    core.title = AltLang{"", Variants{{"nb", "Tittel "}, {"de", " "}}};
    core.description = AltLang{" ", Variants{{"nb", "\t"}}};
    core.usageTerms = AltLang{"Terms", Variants{}};
    core.copyrightNotice = AltLang{std::nullopt, Variants{{"en  ", "Notice"}}};
    core.creatorContactInfo = ContactInfo{" ", "\t", "", " ", " ", " ", " ", " "};
    core.copyrightStatus = CopyrightStatus::publicDomain;
    core.dateCreated = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());

    IPTCCore expected;
    expected.headline = "Berlin";
    expected.intellectualGenre = " Berlin";
    expected.category = "Feature\n";
    expected.keywords = std::vector<QString>{"a", "a"};
    expected.title = AltLang{std::nullopt, Variants{{"nb", "Tittel"}}};
    expected.usageTerms = AltLang{"Terms", std::nullopt};
    expected.copyrightNotice = AltLang{std::nullopt, Variants{{"en  ", "Notice"}}};
    expected.creatorContactInfo = ContactInfo{};
    expected.copyrightStatus = CopyrightStatus::publicDomain;
    expected.dateCreated = core.dateCreated;

    const IPTCCore result = normalized(core);
    EXPECT_EQ(result, expected);
    // Equality alone would not show a surviving empty map or an extra key.
    EXPECT_EQ(Json(result), Json(expected));
    EXPECT_EQ(normalized(result), result) << "normalizing twice changes nothing more";
    EXPECT_EQ(normalized(IPTCCore{}), IPTCCore{});
}

TEST(MetadataTextNormalization, StructureListsKeepEveryElement)
{
    IPTCExtension extension;
    extension.artworkOrObjects = std::vector<ArtworkOrObject>{};
    extension.copyrightOwners = std::vector<Entity>{Entity{" ", ""}, Entity{"Owner ", "urn:1"}};
    extension.imageRegions = std::vector<ImageRegion>{ImageRegion{
        AltLang::fromText(" "), std::vector<QString>{" "}, std::vector<QString>{"Kari "},
        RegionBoundary{" ", "relative ", 0.1, 0.2, 0.3, 0.4, 0.05, std::vector<RegionVertex>{{0.1, 0.2}}},
        std::vector<RegionDescriptor>{RegionDescriptor{AltLang::fromText(""), std::vector<QString>{""}}},
        std::vector<RegionDescriptor>{}, "region-1 "}};
    extension.personsWithDetails = std::vector<PersonDetails>{
        PersonDetails{AltLang::fromText("Kari "), std::nullopt, std::nullopt,
                      std::vector<CVTerm>{CVTerm{" ", " ", AltLang::fromText(" "), " "}}}};
    extension.locationsShown = std::vector<IPTCLocation>{location("Bergen ")};
    extension.licensors = std::vector<Licensor>{Licensor{.name = " ", .country = "Norway "}};
    extension.registryEntries = std::vector<RegistryEntry>{RegistryEntry{"r ", " ", std::nullopt}};
    extension.embeddedEncodedRightsExpressions =
        std::vector<EmbeddedEncodedRightsExpression>{EmbeddedEncodedRightsExpression{" ", " ", " ", "{} "}};
    extension.linkedEncodedRightsExpressions =
        std::vector<LinkedEncodedRightsExpression>{LinkedEncodedRightsExpression{" ", "text/turtle ", " "}};
    extension.contributors =
        std::vector<EntityWithRole>{EntityWithRole{AltLang::fromText(" "), std::vector<QString>{" "}, std::nullopt}};
    extension.products = std::vector<Product>{Product{std::nullopt, "sku ", " ", AltLang{"", Variants{}}}};
    extension.eventName = AltLang::fromText("Festival ");
    extension.aiSystemUsed = " ";
    extension.modelAges = std::vector<qint64>{};
    extension.maxAvailableWidth = 0;
    extension.dataMining = DataMiningPermission::notProhibited;
    extension.digitalSourceType = DigitalSourceType::digitalCapture;

    IPTCExtension expected;
    expected.artworkOrObjects = std::vector<ArtworkOrObject>{};
    expected.copyrightOwners = std::vector<Entity>{Entity{}, Entity{"Owner", "urn:1"}};
    expected.imageRegions = std::vector<ImageRegion>{
        ImageRegion{std::nullopt, std::nullopt, std::vector<QString>{"Kari"},
                    RegionBoundary{std::nullopt, "relative", 0.1, 0.2, 0.3, 0.4, 0.05,
                                   std::vector<RegionVertex>{{0.1, 0.2}}},
                    std::vector<RegionDescriptor>{RegionDescriptor{}}, std::vector<RegionDescriptor>{}, "region-1"}};
    expected.personsWithDetails = std::vector<PersonDetails>{
        PersonDetails{AltLang::fromText("Kari"), std::nullopt, std::nullopt, std::vector<CVTerm>{CVTerm{}}}};
    IPTCLocation bergen = location("Bergen");
    expected.locationsShown = std::vector<IPTCLocation>{bergen};
    expected.licensors = std::vector<Licensor>{Licensor{.country = "Norway"}};
    expected.registryEntries = std::vector<RegistryEntry>{RegistryEntry{"r", std::nullopt, std::nullopt}};
    expected.embeddedEncodedRightsExpressions = std::vector<EmbeddedEncodedRightsExpression>{
        EmbeddedEncodedRightsExpression{std::nullopt, std::nullopt, std::nullopt, "{}"}};
    expected.linkedEncodedRightsExpressions = std::vector<LinkedEncodedRightsExpression>{
        LinkedEncodedRightsExpression{std::nullopt, "text/turtle", std::nullopt}};
    expected.contributors = std::vector<EntityWithRole>{EntityWithRole{}};
    expected.products = std::vector<Product>{Product{std::nullopt, "sku", std::nullopt, std::nullopt}};
    expected.eventName = AltLang::fromText("Festival");
    expected.modelAges = std::vector<qint64>{};
    expected.maxAvailableWidth = 0;
    expected.dataMining = DataMiningPermission::notProhibited;
    expected.digitalSourceType = DigitalSourceType::digitalCapture;

    const IPTCExtension result = normalized(extension);
    EXPECT_EQ(result, expected);
    EXPECT_EQ(Json(result), Json(expected));
    EXPECT_EQ(normalized(result), result);
}

TEST(MetadataTextNormalization, CleanValuesAndNonTextFieldsStayIdentical)
{
    IPTCExtension extension;
    extension.modelAges = std::vector<qint64>{25, 25, 17};
    extension.locationsCreated = std::vector<IPTCLocation>{location("Bergen")};
    extension.minorModelAgeDisclosure = MinorModelAgeDisclosure::age18;
    extension.modelReleaseStatus = ModelReleaseStatus::limited;
    extension.propertyReleaseStatus = PropertyReleaseStatus::none;
    extension.imageRegions = std::vector<ImageRegion>{imageRegion()};
    extension.artworkOrObjects = std::vector<ArtworkOrObject>{artworkOrObject()};
    extension.personsWithDetails = std::vector<PersonDetails>{personDetails()};
    extension.products = std::vector<Product>{product()};
    extension.licensors = std::vector<Licensor>{licensor()};
    EXPECT_EQ(Json(normalized(extension)), Json(extension));
}
