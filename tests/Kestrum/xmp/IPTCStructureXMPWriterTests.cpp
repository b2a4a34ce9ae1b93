#include "Kestrum/xmp/IPTCStructureXMPWriter.h"

#include "Kestrum/xmp/IPTCCoreXMPReader.h"
#include "Kestrum/xmp/IPTCExtensionXMPReader.h"
#include "Kestrum/xmp/IPTCStructureXMPReader.h"

#include "tests/Kestrum/metadata/IPTCSamples.h"
#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/xmp/XMPPeerSupport.h"
#include "tests/Kestrum/xmp/XMPTestDocuments.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrum;
using namespace vantrel::test;
namespace samples = vantrel::test::samples;

namespace {

template <typename T>
PatchValue<std::vector<T>> setList(std::vector<T> values)
{
    return PatchValue<std::vector<T>>::set(std::move(values));
}

} // namespace

TEST(IPTCStructureXMPWriter, PatchValuesLeaveDeleteOrReplaceTheProperty)
{
    auto meta = emptyXMPDocument();
    writeLocations(*meta, setList(std::vector<IPTCLocation>{samples::location("Oslo")}), "LocationShown");
    ASSERT_EQ(meta->arrayCount(XMPNamespace::iptcExtension, "LocationShown"), 1);

    writeLocations(*meta, PatchValue<std::vector<IPTCLocation>>::unchanged(), "LocationShown");
    EXPECT_EQ(readLocations(*meta, "LocationShown"), (std::vector<IPTCLocation>{samples::location("Oslo")}));

    writeLocations(*meta, PatchValue<std::vector<IPTCLocation>>::remove(), "LocationShown");
    EXPECT_FALSE(meta->stringProperty(XMPNamespace::iptcExtension, "LocationShown"));

    writeLocations(*meta, setList(std::vector<IPTCLocation>{samples::location("Oslo")}), "LocationShown");
    writeLocations(*meta, setList(std::vector<IPTCLocation>{}), "LocationShown");
    EXPECT_FALSE(meta->stringProperty(XMPNamespace::iptcExtension, "LocationShown"));
}

TEST(IPTCStructureXMPWriter, ASetListReplacesEveryEarlierItem)
{
    auto meta = emptyXMPDocument();
    writeLocations(*meta, setList(std::vector<IPTCLocation>{samples::location("A"), samples::location("B"),
                                                            samples::location("C")}),
                   "LocationCreated");
    writeLocations(*meta, setList(std::vector<IPTCLocation>{samples::location("Bergen"), samples::location("Oslo")}),
                   "LocationCreated");
    EXPECT_EQ(readLocations(*meta, "LocationCreated"),
              (std::vector<IPTCLocation>{samples::location("Bergen"), samples::location("Oslo")}));
}

TEST(IPTCStructureXMPWriter, LocationIdentifiersPreferTheList)
{
    struct Case {
        const char* name;
        std::optional<QString> locationId;
        std::optional<std::vector<QString>> locationIds;
        std::optional<QStringList> written;
    };
    const Case cases[] = {
        {"only the single identifier", "loc:1", std::nullopt, QStringList{"loc:1"}},
        {"the list wins", "loc:1", std::vector<QString>{"a", "b"}, QStringList{"a", "b"}},
        {"an empty list writes nothing", "loc:1", std::vector<QString>{}, std::nullopt},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IPTCLocation location;
        location.city = "Bergen";
        location.locationId = c.locationId;
        location.locationIds = c.locationIds;
        auto meta = emptyXMPDocument();
        writeLocations(*meta, setList(std::vector<IPTCLocation>{location}), "LocationShown");
        EXPECT_EQ(meta->stringArray(XMPNamespace::iptcExtension, "LocationShown[1]/Iptc4xmpExt:LocationId"),
                  c.written);
        EXPECT_TRUE(packetOf(*meta).contains("<rdf:Bag>")) << "LocationShown is a bag";
    }
}

TEST(IPTCStructureXMPWriter, CoordinatesKeepEveryDigitOfTheirMinutes)
{
    IPTCLocation location;
    location.gpsLatitude = -33.8688;
    location.gpsLongitude = 151.2093;
    location.gpsAltitude = 30;
    location.gpsAltitudeRef = 0;
    auto meta = emptyXMPDocument();
    writeLocations(*meta, setList(std::vector<IPTCLocation>{location}), "LocationShown");
    const auto field = [&](const char* path) {
        return meta->stringProperty(XMPNamespace::iptcExtension, QStringLiteral("LocationShown[1]/%1").arg(path));
    };
    EXPECT_EQ(field("exif:GPSLatitude"), QString("33,52.128000000000014S"));
    EXPECT_EQ(field("exif:GPSLongitude"), QString("151,12.558000000000789E"));
    EXPECT_EQ(field("exif:GPSAltitude"), QString("30.0"));
    EXPECT_EQ(field("Iptc4xmpExt:GPSAltitudeRef"), QString("0"));
}

TEST(IPTCStructureXMPWriter, CoordinateTexts)
{
    struct Case {
        double degrees;
        char16_t positive;
        char16_t negative;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {52.5, u'N', u'S', QString("52,30.0N")},
        {-122.25, u'E', u'W', QString("122,15.0W")},
        {-33.8688, u'N', u'S', QString("33,52.128000000000014S")},
        {151.2093, u'E', u'W', QString("151,12.558000000000789E")},
        {0.0, u'N', u'S', QString("0,0.0N")},
        {-0.0, u'N', u'S', QString("0,0.0N")},
        {std::nan(""), u'N', u'S', std::nullopt},
        {std::numeric_limits<double>::infinity(), u'E', u'W', std::nullopt},
        {1e300, u'E', u'W', std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(gpsCoordinateText(c.degrees, c.positive, c.negative), c.expected);
    }
}

TEST(IPTCStructureXMPWriter, DecimalTextsAreTheShortestThatReadBack)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {30, "30.0"},          {0.25, "0.25"},       {0.1, "0.1"},         {-2.5, "-2.5"},
        {0, "0.0"},            {-0.0, "-0.0"},       {0.00001, "1e-05"},   {0.0001, "0.0001"},
        {1.5e-7, "1.5e-07"},   {123.4, "123.4"},     {1e16, "1e+16"},      {9007199254740992.0, "9007199254740992.0"},
        {1.0 / 3, "0.3333333333333333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(shortestDecimalText(c.value), QString(c.expected));
    }
}

TEST(IPTCStructureXMPWriter, LanguageAlternativesWriteTheDefaultFirst)
{
    auto meta = emptyXMPDocument();
    writeAltLang(*meta, PatchValue<AltLang>::set(AltLang{std::nullopt, QHash<QString, QString>{{"de", "Hafen"}}}),
                 XMPNamespace::iptcExtension, "Event");
    EXPECT_EQ(meta->localizedTextItems(XMPNamespace::iptcExtension, "Event"),
              (std::vector<XMPLocalizedTextItem>{{"de", "Hafen"}}));

    writeAltLang(*meta,
                 PatchValue<AltLang>::set(
                     AltLang{"Harbour", QHash<QString, QString>{{"de", "Hafen"}, {"fr", "Port"}, {"nb", "Havn"}}}),
                 XMPNamespace::iptcExtension, "Event");
    const auto items = meta->localizedTextItems(XMPNamespace::iptcExtension, "Event");
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items.front(), (XMPLocalizedTextItem{"x-default", "Harbour"}));

    writeAltLang(*meta, PatchValue<AltLang>::set(AltLang{}), XMPNamespace::iptcExtension, "Event");
    EXPECT_FALSE(meta->stringProperty(XMPNamespace::iptcExtension, "Event"));

    writeAltLang(*meta, PatchValue<AltLang>::set(AltLang::fromText("")), XMPNamespace::iptcExtension, "Event");
    EXPECT_EQ(meta->localizedTextItems(XMPNamespace::iptcExtension, "Event"),
              (std::vector<XMPLocalizedTextItem>{{"x-default", ""}}));
}

TEST(IPTCStructureXMPWriter, AnEncryptedExpressionReplacesTheEmbeddedOne)
{
    auto meta = emptyXMPDocument();
    writeEmbeddedRightsExpressions(*meta, setList(std::vector<EmbeddedEncodedRightsExpression>{
                                              samples::embeddedRightsExpression(),
                                              {"odrl", "json", std::nullopt, "{}"}}));
    const auto read = readEmbeddedRightsExpressions(*meta);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(0), (EmbeddedEncodedRightsExpression{"http://www.w3.org/ns/odrl/2/", "application/ld+json",
                                                            std::nullopt, "ZW5jcnlwdGVk"}));
    EXPECT_EQ(read->at(1), (EmbeddedEncodedRightsExpression{"odrl", "json", std::nullopt, "{}"}));
}

TEST(IPTCStructureXMPWriter, PresentEmptyTextsAreWrittenAndAbsentFieldsAreNot)
{
    IPTCLocation location;
    location.city = "";
    auto meta = emptyXMPDocument();
    writeLocations(*meta, setList(std::vector<IPTCLocation>{location}), "LocationShown");
    EXPECT_EQ(meta->stringProperty(XMPNamespace::iptcExtension, "LocationShown[1]/Iptc4xmpExt:City"), QString(""));
    EXPECT_EQ(readLocations(*meta, "LocationShown"), std::vector<IPTCLocation>{location});

    PersonDetails person;
    person.name = AltLang::fromText("Kari");
    ImageRegion region;
    region.regionId = "r1";
    writePersonsWithDetails(*meta, setList(std::vector<PersonDetails>{person}));
    writeImageRegions(*meta, setList(std::vector<ImageRegion>{region}));
    const QString packet = packetOf(*meta);
    EXPECT_FALSE(packet.contains("PersonCharacteristic"));
    EXPECT_FALSE(packet.contains("RegionBoundary"));
    EXPECT_EQ(readPersonsWithDetails(*meta), std::vector<PersonDetails>{person});
    EXPECT_EQ(readImageRegions(*meta), std::vector<ImageRegion>{region});
}

TEST(IPTCStructureXMPWriter, EntitiesAreOrderedWithTheIdentifierFirst)
{
    auto meta = emptyXMPDocument();
    writeEntities(*meta, setList(std::vector<Entity>{samples::entity(), Entity{}}), "CopyrightOwner",
                  "CopyrightOwnerID", "CopyrightOwnerName");
    EXPECT_EQ(meta->arrayCount(XMPNamespace::plus, "CopyrightOwner"), 2);
    const QString packet = packetOf(*meta);
    const auto owners = packet.indexOf("<plus:CopyrightOwner>");
    EXPECT_NE(packet.indexOf("<rdf:Seq>", owners), -1);
    EXPECT_LT(packet.indexOf("<plus:CopyrightOwnerID>"), packet.indexOf("<plus:CopyrightOwnerName>"));
    EXPECT_EQ(readEntities(*meta, "CopyrightOwner", u"CopyrightOwnerName", u"CopyrightOwnerID"),
              (std::vector<Entity>{samples::entity(), Entity{}}));
}

TEST(IPTCStructureXMPWriter, CreatorContactInfoIsReplacedWhole)
{
    auto meta = emptyXMPDocument();
    writeCreatorContactInfo(*meta, PatchValue<ContactInfo>::set(samples::contactInfo()));
    EXPECT_EQ(readCreatorContactInfo(*meta), samples::contactInfo());

    ContactInfo onlyCity;
    onlyCity.city = "Oslo";
    writeCreatorContactInfo(*meta, PatchValue<ContactInfo>::set(onlyCity));
    EXPECT_EQ(readCreatorContactInfo(*meta), onlyCity);

    writeCreatorContactInfo(*meta, PatchValue<ContactInfo>::unchanged());
    EXPECT_EQ(readCreatorContactInfo(*meta), onlyCity);

    writeCreatorContactInfo(*meta, PatchValue<ContactInfo>::set(ContactInfo{}));
    EXPECT_EQ(readCreatorContactInfo(*meta), std::nullopt);

    writeCreatorContactInfo(*meta, PatchValue<ContactInfo>::set(onlyCity));
    writeCreatorContactInfo(*meta, PatchValue<ContactInfo>::remove());
    EXPECT_FALSE(meta->stringProperty(XMPNamespace::iptcCore, "CreatorContactInfo"));
}

TEST(IPTCStructureXMPWriter, EveryStructureReadsBackAsWritten)
{
    auto meta = emptyXMPDocument();
    const std::vector<ArtworkOrObject> artworks{samples::artworkOrObject(), ArtworkOrObject{}};
    const std::vector<CVTerm> terms{samples::cvTerm("a"), samples::cvTerm("b")};
    const std::vector<ImageRegion> regions{samples::imageRegion()};
    const std::vector<PersonDetails> persons{samples::personDetails()};
    const std::vector<Product> products{samples::product()};
    const std::vector<Licensor> licensors{samples::licensor(), Licensor{}};
    const std::vector<EntityWithRole> contributors{samples::entityWithRole()};
    const std::vector<RegistryEntry> entries{samples::registryEntry()};
    const std::vector<LinkedEncodedRightsExpression> linked{samples::linkedRightsExpression()};
    IPTCLocation noIdentifierList = samples::location("Oslo");
    noIdentifierList.locationIds.reset();
    writeArtworkOrObjects(*meta, setList(artworks));
    writeCVTerms(*meta, setList(terms), "AboutCvTerm");
    writeCVTerms(*meta, setList(std::vector<CVTerm>{samples::cvTerm("genre")}), "Genre");
    writeImageRegions(*meta, setList(regions));
    writePersonsWithDetails(*meta, setList(persons));
    writeProducts(*meta, setList(products));
    writeLocations(*meta, setList(std::vector<IPTCLocation>{samples::location("Bergen")}), "LocationCreated");
    writeLocations(*meta, setList(std::vector<IPTCLocation>{noIdentifierList}), "LocationShown");
    writeEntities(*meta, setList(std::vector<Entity>{samples::entity()}), "ImageCreator", "ImageCreatorID",
                  "ImageCreatorName");
    writeLicensors(*meta, setList(licensors));
    writeContributors(*meta, setList(contributors));
    writeRegistryEntries(*meta, setList(entries));
    writeLinkedRightsExpressions(*meta, setList(linked));

    EXPECT_EQ(readArtworkOrObjects(*meta), artworks);
    EXPECT_EQ(readCVTerms(*meta, "AboutCvTerm"), terms);
    EXPECT_EQ(readCVTerms(*meta, "Genre"), std::vector<CVTerm>{samples::cvTerm("genre")});
    EXPECT_EQ(readImageRegions(*meta), regions);
    EXPECT_EQ(readPersonsWithDetails(*meta), persons);
    EXPECT_EQ(readProducts(*meta), products);
    EXPECT_EQ(readLocations(*meta, "LocationCreated"), std::vector<IPTCLocation>{samples::location("Bergen")});
    // A single identifier comes back as a list of one as well.
    IPTCLocation shown = noIdentifierList;
    shown.locationIds = std::vector<QString>{"loc:1"};
    EXPECT_EQ(readLocations(*meta, "LocationShown"), std::vector<IPTCLocation>{shown});
    EXPECT_EQ(readEntities(*meta, "ImageCreator", u"ImageCreatorName", u"ImageCreatorID"),
              std::vector<Entity>{samples::entity()});
    EXPECT_EQ(readLicensors(*meta), licensors);
    EXPECT_EQ(readContributors(*meta), contributors);
    EXPECT_EQ(readRegistryEntries(*meta), entries);
    EXPECT_EQ(readLinkedRightsExpressions(*meta), linked);

}

TEST(IPTCStructureXMPWriter, WrittenStructuresSurviveSerialisation)
{
    // The toolkit overwrites the only variant of a two-item alternative with
    // the default text when it serialises; one or three items keep theirs.
    const AltLang threeLanguages{"Harbour", QHash<QString, QString>{{"de", "Hafen"}, {"fr", "Port"}}};
    ArtworkOrObject artwork = samples::artworkOrObject();
    artwork.title = threeLanguages;
    IPTCLocation location = samples::location("Bergen");
    location.locationName = threeLanguages;
    PersonDetails person = samples::personDetails();
    person.name = threeLanguages;
    person.characteristics = std::vector<CVTerm>{{"cv", "t1", threeLanguages, "about"}};
    ImageRegion region = samples::imageRegion();
    region.name = threeLanguages;

    auto meta = emptyXMPDocument();
    writeArtworkOrObjects(*meta, setList(std::vector<ArtworkOrObject>{artwork}));
    writeLocations(*meta, setList(std::vector<IPTCLocation>{location}), "LocationShown");
    writePersonsWithDetails(*meta, setList(std::vector<PersonDetails>{person}));
    writeImageRegions(*meta, setList(std::vector<ImageRegion>{region}));
    writeLicensors(*meta, setList(std::vector<Licensor>{samples::licensor()}));
    auto reparsed = XMPMeta::initWithData(packetOf(*meta));
    ASSERT_TRUE(reparsed);
    EXPECT_EQ(readArtworkOrObjects(*reparsed), std::vector<ArtworkOrObject>{artwork});
    EXPECT_EQ(readLocations(*reparsed, "LocationShown"), std::vector<IPTCLocation>{location});
    EXPECT_EQ(readPersonsWithDetails(*reparsed), std::vector<PersonDetails>{person});
    EXPECT_EQ(readImageRegions(*reparsed), std::vector<ImageRegion>{region});
    EXPECT_EQ(readLicensors(*reparsed), std::vector<Licensor>{samples::licensor()});
}

TEST(IPTCStructureXMPWriter, ExifToolReadsTheWrittenStructures)
{
    TempFolder folder;
    const QString sidecar = folder.filePath("ours.xmp");
    const QString jpeg = folder.filePath("ours.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(jpeg));

    IPTCLocation location = samples::location("Bergen");
    location.gpsLatitude = -33.8688;
    location.gpsLongitude = 151.2093;
    location.gpsAltitude = 12.5;
    location.locationName = AltLang{"Harbour", QHash<QString, QString>{{"de", "Hafen"}, {"fr", "Port"}}};
    auto meta = emptyXMPDocument();
    writeCreatorContactInfo(*meta, PatchValue<ContactInfo>::set(samples::contactInfo()));
    writeLocations(*meta, setList(std::vector<IPTCLocation>{location}), "LocationShown");
    writeArtworkOrObjects(*meta, setList(std::vector<ArtworkOrObject>{samples::artworkOrObject()}));
    writeImageRegions(*meta, setList(std::vector<ImageRegion>{samples::imageRegion()}));
    writePersonsWithDetails(*meta, setList(std::vector<PersonDetails>{samples::personDetails()}));
    writeProducts(*meta, setList(std::vector<Product>{samples::product()}));
    writeEntities(*meta, setList(std::vector<Entity>{samples::entity()}), "CopyrightOwner", "CopyrightOwnerID",
                  "CopyrightOwnerName");
    writeLicensors(*meta, setList(std::vector<Licensor>{samples::licensor()}));
    writeContributors(*meta, setList(std::vector<EntityWithRole>{samples::entityWithRole()}));
    writeRegistryEntries(*meta, setList(std::vector<RegistryEntry>{samples::registryEntry()}));
    writeLinkedRightsExpressions(*meta, setList(std::vector<LinkedEncodedRightsExpression>{
                                            samples::linkedRightsExpression()}));

    for (const QString& path : {sidecar, jpeg}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_NO_THROW(meta->write(QUrl::fromLocalFile(path)));
        const QJsonObject tags = exifToolXMP(path);

        const QJsonObject contact = tags["XMP-iptcCore:CreatorContactInfo"].toObject();
        EXPECT_EQ(contact["CiAdrExtadr"].toString(), "Strandkaien 1");
        EXPECT_EQ(contact["CiEmailWork"].toString(), "a@example.com");
        EXPECT_EQ(contact["CiUrlWork"].toString(), "https://example.com");

        const QJsonObject shown = tags["XMP-iptcExt:LocationShown"].toArray().first().toObject();
        EXPECT_EQ(shown["City"].toString(), "Bergen");
        EXPECT_EQ(shown["WorldRegion"].toString(), "Europe");
        EXPECT_NEAR(shown["GPSLatitude"].toDouble(), -33.8688, 1e-9);
        EXPECT_NEAR(shown["GPSLongitude"].toDouble(), 151.2093, 1e-9);
        EXPECT_EQ(shown["GPSAltitude"].toDouble(), 12.5);
        EXPECT_EQ(shown["LocationId"].toArray(), QJsonArray({"loc:1"}));
        EXPECT_EQ(shown["LocationName"].toString(), "Harbour");
        EXPECT_EQ(shown["LocationName-de"].toString(), "Hafen");
        EXPECT_EQ(shown["LocationName-fr"].toString(), "Port");

        const QJsonObject artwork = tags["XMP-iptcExt:ArtworkOrObject"].toArray().first().toObject();
        EXPECT_EQ(artwork["AOTitle"].toString(), "The Scream");
        EXPECT_EQ(artwork["AOCreator"].toArray(), QJsonArray({"Edvard Munch"}));
        EXPECT_EQ(artwork["AOSourceInvNo"].toString(), "NG.M.00939");
        EXPECT_EQ(artwork["AOStylePeriod"].toArray(), QJsonArray({"Expressionism", "Symbolism"}));
        EXPECT_EQ(artwork["AOCurrentLicensorName"].toString(), "Museum Licensing");

        const QJsonObject region = tags["XMP-iptcExt:ImageRegion"].toArray().first().toObject();
        EXPECT_EQ(region["RId"].toString(), "region-1");
        EXPECT_EQ(region["PersonInImage"].toArray(), QJsonArray({"Kari", "Ola"}));
        const QJsonObject boundary = region["RegionBoundary"].toObject();
        EXPECT_EQ(boundary["RbShape"].toString(), "polygon");
        EXPECT_EQ(boundary["RbRx"].toDouble(), 0.05);
        EXPECT_EQ(boundary["RbVertices"].toArray().size(), 3);
        EXPECT_EQ(boundary["RbVertices"].toArray().at(2).toObject()["RbY"].toDouble(), 0.25);
        EXPECT_EQ(region["RCtype"].toArray().first().toObject()["Identifier"].toArray(), QJsonArray({"urn:ctype:face"}));
        EXPECT_EQ(region["RRole"].toArray().first().toObject()["Identifier"].toArray(), QJsonArray({"urn:role:main"}));

        const QJsonObject person = tags["XMP-iptcExt:PersonInImageWDetails"].toArray().first().toObject();
        EXPECT_EQ(person["PersonName"].toString(), "Kari");
        EXPECT_EQ(person["PersonId"].toArray(), QJsonArray({"urn:p:1"}));
        EXPECT_EQ(person["PersonCharacteristic"].toArray().at(1).toObject()["CvTermId"].toString(), "b");

        EXPECT_EQ(tags["XMP-iptcExt:ProductInImage"].toArray().first().toObject()["ProductGTIN"].toString(), "ABC123");
        const QJsonObject owner = tags["XMP-plus:CopyrightOwner"].toArray().first().toObject();
        EXPECT_EQ(owner["CopyrightOwnerName"].toString(), "Brenna Holt");
        EXPECT_EQ(owner["CopyrightOwnerID"].toString(), "urn:owner:7");
        const QJsonObject licensor = tags["XMP-plus:Licensor"].toArray().first().toObject();
        EXPECT_EQ(licensor["LicensorName"].toString(), "Licensor AS");
        EXPECT_EQ(licensor["LicensorExtendedAddress"].toString(), "Floor 3");
        EXPECT_EQ(licensor["LicensorTelephoneType2"].toString(), "cell");
        const QJsonObject contributor = tags["XMP-iptcExt:Contributor"].toArray().first().toObject();
        EXPECT_EQ(contributor["Role"].toArray(), QJsonArray({"photographer", "editor"}));
        EXPECT_EQ(contributor["Identifier"].toArray(), QJsonArray({"urn:c:1", "urn:c:2"}));
        EXPECT_EQ(tags["XMP-iptcExt:RegistryID"].toArray().first().toObject()["RegItemId"].toString(), "item-42");
        EXPECT_EQ(tags["XMP-iptcExt:LinkedEncRightsExpr"].toArray().first().toObject()["LinkedRightsExpr"].toString(),
                  "https://rights.example/policy");
    }
}
