#include "Kestrum/xmp/IPTCExtensionXMPReader.h"

#include "Kestrum/xmp/IPTCStructureXMPReader.h"

#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/xmp/XMPPeerSupport.h"
#include "tests/Kestrum/xmp/XMPTestDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace kestrum;
using namespace vantrel::test;

namespace {

const QString plusVocabulary = QStringLiteral("http://ns.useplus.org/ldf/vocab/");
const QString digitalSourceTypes = QStringLiteral("http://cv.iptc.org/newscodes/digitalsourcetype/");

IPTCExtension readBody(const QString& body)
{
    auto meta = xmpDocument(body);
    return meta ? readIPTCExtension(*meta) : IPTCExtension{};
}

} // namespace

TEST(IPTCExtensionXMPReader, ADocumentWithoutExtensionPropertiesGivesEveryFieldAbsent)
{
    EXPECT_EQ(readIPTCExtension(*emptyXMPDocument()), IPTCExtension{});
    EXPECT_EQ(readBody("<photoshop:City>Bergen</photoshop:City><xmp:Rating>2</xmp:Rating>"), IPTCExtension{});
}

TEST(IPTCExtensionXMPReader, StructureListsKeepEveryItemInOrder)
{
    const IPTCExtension extension =
        readBody("<Iptc4xmpExt:ArtworkOrObject><rdf:Bag>"
                 "<rdf:li rdf:parseType=\"Resource\"><Iptc4xmpExt:AOSource>Museum</Iptc4xmpExt:AOSource>"
                 "<Iptc4xmpExt:AODateCreated>c. 1890s</Iptc4xmpExt:AODateCreated></rdf:li>"
                 "<rdf:li rdf:parseType=\"Resource\"/>"
                 "</rdf:Bag></Iptc4xmpExt:ArtworkOrObject>");
    ASSERT_TRUE(extension.artworkOrObjects);
    ASSERT_EQ(extension.artworkOrObjects->size(), 2u);
    ArtworkOrObject first;
    first.source = "Museum";
    first.dateCreated = "c. 1890s";
    EXPECT_EQ(extension.artworkOrObjects->at(0), first);
    EXPECT_EQ(extension.artworkOrObjects->at(1), ArtworkOrObject{});
}

TEST(IPTCExtensionXMPReader, AnArrayWithoutItemsOrASimpleValueIsNoList)
{
    const IPTCExtension extension = readBody("<Iptc4xmpExt:LocationShown><rdf:Bag/></Iptc4xmpExt:LocationShown>"
                                             "<Iptc4xmpExt:Genre>news</Iptc4xmpExt:Genre>");
    EXPECT_EQ(extension.locationsShown, std::nullopt);
    EXPECT_EQ(extension.genres, std::nullopt);
}

TEST(IPTCExtensionXMPReader, ModelAgesKeepTheWholeNumbers)
{
    struct Case {
        QStringList items;
        std::optional<std::vector<qint64>> expected;
    };
    const Case cases[] = {
        {{"25", "abc", "", "+3"}, std::vector<qint64>{25, 3}},
        {{"abc"}, std::vector<qint64>{}},
        {{"-4", " 5", "6.0", "9223372036854775807", "9223372036854775808", "-9223372036854775808"},
         std::vector<qint64>{-4, 9223372036854775807, std::numeric_limits<qint64>::min()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.join(u'|').toStdString());
        EXPECT_EQ(readBody("<Iptc4xmpExt:ModelAge>" + rdfArray("Bag", c.items) + "</Iptc4xmpExt:ModelAge>").modelAges,
                  c.expected);
    }
    EXPECT_EQ(readBody("").modelAges, std::nullopt);
}

TEST(IPTCExtensionXMPReader, CodedTextsAcceptBareCodesAndVocabularyURIs)
{
    struct Case {
        QString property;
        QString stored;
        std::function<bool(const IPTCExtension&)> expected;
    };
    const Case cases[] = {
        {"plus:ModelReleaseStatus", "MR-UMR",
         [](const IPTCExtension& e) { return e.modelReleaseStatus == ModelReleaseStatus::unlimited; }},
        {"plus:ModelReleaseStatus", plusVocabulary + "MR-UMR",
         [](const IPTCExtension& e) { return e.modelReleaseStatus == ModelReleaseStatus::unlimited; }},
        {"plus:ModelReleaseStatus", "mr-umr", [](const IPTCExtension& e) { return !e.modelReleaseStatus; }},
        {"plus:PropertyReleaseStatus", plusVocabulary + "PR-LPR",
         [](const IPTCExtension& e) { return e.propertyReleaseStatus == PropertyReleaseStatus::limited; }},
        {"plus:MinorModelAgeDisclosure", "AG-A17",
         [](const IPTCExtension& e) { return e.minorModelAgeDisclosure == MinorModelAgeDisclosure::age17; }},
        {"plus:MinorModelAgeDisclosure", plusVocabulary + "AG-U14",
         [](const IPTCExtension& e) { return e.minorModelAgeDisclosure == MinorModelAgeDisclosure::age14OrUnder; }},
        {"plus:DataMining", "DMI-PROHIBITED", [](const IPTCExtension& e) { return !e.dataMining; }},
        {"plus:DataMining", plusVocabulary + "DMI-PROHIBITED",
         [](const IPTCExtension& e) { return e.dataMining == DataMiningPermission::prohibited; }},
        {"plus:DataMining", plusVocabulary + "DMI-UNSPECIFIED",
         [](const IPTCExtension& e) { return e.dataMining == DataMiningPermission::notProhibited; }},
        {"Iptc4xmpExt:DigitalSourceType", "digitalCapture",
         [](const IPTCExtension& e) { return e.digitalSourceType == DigitalSourceType::digitalCapture; }},
        {"Iptc4xmpExt:DigitalSourceType", digitalSourceTypes + "trainedAlgorithmicMedia",
         [](const IPTCExtension& e) { return e.digitalSourceType == DigitalSourceType::trainedAlgorithmicMedia; }},
        {"Iptc4xmpExt:DigitalSourceType", "http://example.com/digitalCapture",
         [](const IPTCExtension& e) { return !e.digitalSourceType; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.property + " " + c.stored).toStdString());
        EXPECT_TRUE(c.expected(readBody(QStringLiteral("<%1>%2</%1>").arg(c.property, c.stored))));
    }
}

TEST(IPTCExtensionXMPReader, GPSCoordinatesAreDegreesAndDecimalMinutes)
{
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"51,30.5N", 51 + 30.5 / 60},
        {"51,30.5S", -(51 + 30.5 / 60)},
        {"0,30W", -0.5},
        {"51,30.5s", 51 + 30.5 / 60},
        {"51,,30.5E", 51 + 30.5 / 60},
        {"51,30,30N", std::nullopt},
        {"51N", std::nullopt},
        {"51,thirtyN", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> degrees = gpsCoordinateDegrees(QString::fromUtf8(c.text));
        ASSERT_EQ(degrees.has_value(), c.expected.has_value());
        if (degrees) {
            EXPECT_DOUBLE_EQ(*degrees, *c.expected);
        }
    }
}

TEST(IPTCExtensionXMPReader, LocationsReadGPSAltitudeAndIdentifiers)
{
    const IPTCExtension extension = readBody(
        "<Iptc4xmpExt:LocationCreated><rdf:Bag>"
        "<rdf:li rdf:parseType=\"Resource\"><exif:GPSLatitude>51,30.5N</exif:GPSLatitude>"
        "<exif:GPSLongitude>0,7.5W</exif:GPSLongitude><exif:GPSAltitude>1234/10</exif:GPSAltitude>"
        "<Iptc4xmpExt:GPSAltitudeRef>1</Iptc4xmpExt:GPSAltitudeRef>"
        "<Iptc4xmpExt:LocationId><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></Iptc4xmpExt:LocationId>"
        "</rdf:li>"
        "<rdf:li rdf:parseType=\"Resource\"><exif:GPSAltitude>12/0</exif:GPSAltitude>"
        "<exif:GPSAltitudeRef>1</exif:GPSAltitudeRef></rdf:li>"
        "<rdf:li rdf:parseType=\"Resource\"><exif:GPSAltitude>35.5</exif:GPSAltitude>"
        "<exif:GPSLatitude>51,30,30N</exif:GPSLatitude></rdf:li>"
        "</rdf:Bag></Iptc4xmpExt:LocationCreated>");
    ASSERT_TRUE(extension.locationsCreated);
    ASSERT_EQ(extension.locationsCreated->size(), 3u);
    const IPTCLocation& first = extension.locationsCreated->at(0);
    ASSERT_TRUE(first.gpsLatitude && first.gpsLongitude && first.gpsAltitude);
    EXPECT_NEAR(*first.gpsLatitude, 51.508333, 1e-6);
    EXPECT_DOUBLE_EQ(*first.gpsLongitude, -0.125);
    EXPECT_DOUBLE_EQ(*first.gpsAltitude, 123.4);
    EXPECT_EQ(first.gpsAltitudeRef, 1);
    EXPECT_EQ(first.locationId, QString("a"));
    EXPECT_EQ(first.locationIds, (std::vector<QString>{"a", "b"}));
    // The altitude reference lives in the IPTC Extension namespace, not in EXIF's.
    EXPECT_EQ(extension.locationsCreated->at(1), IPTCLocation{});
    IPTCLocation third;
    third.gpsAltitude = 35.5;
    EXPECT_EQ(extension.locationsCreated->at(2), third);
}

TEST(IPTCExtensionXMPReader, RegionBoundaryIsPresentWhenAnyFieldIs)
{
    const IPTCExtension extension = readBody(
        "<Iptc4xmpExt:ImageRegion><rdf:Bag>"
        "<rdf:li rdf:parseType=\"Resource\"><Iptc4xmpExt:RegionBoundary rdf:parseType=\"Resource\">"
        "<Iptc4xmpExt:rbShape>polygon</Iptc4xmpExt:rbShape><Iptc4xmpExt:rbVertices><rdf:Seq>"
        "<rdf:li rdf:parseType=\"Resource\"><Iptc4xmpExt:rbX>0.1</Iptc4xmpExt:rbX><Iptc4xmpExt:rbY>1/4</Iptc4xmpExt:rbY></rdf:li>"
        "<rdf:li rdf:parseType=\"Resource\"><Iptc4xmpExt:rbX>0.5</Iptc4xmpExt:rbX></rdf:li>"
        "<rdf:li rdf:parseType=\"Resource\"/>"
        "</rdf:Seq></Iptc4xmpExt:rbVertices></Iptc4xmpExt:RegionBoundary>"
        "<Iptc4xmpExt:rCtype><rdf:Bag><rdf:li rdf:parseType=\"Resource\"><xmp:Identifier><rdf:Bag>"
        "<rdf:li>urn:face</rdf:li></rdf:Bag></xmp:Identifier></rdf:li></rdf:Bag></Iptc4xmpExt:rCtype>"
        "</rdf:li>"
        "<rdf:li rdf:parseType=\"Resource\"><Iptc4xmpExt:rId>r2</Iptc4xmpExt:rId></rdf:li>"
        "</rdf:Bag></Iptc4xmpExt:ImageRegion>");
    ASSERT_TRUE(extension.imageRegions);
    ASSERT_EQ(extension.imageRegions->size(), 2u);
    RegionBoundary boundary;
    boundary.shape = "polygon";
    boundary.vertices = std::vector<RegionVertex>{{0.1, 0.25}, {0.5, std::nullopt}, {}};
    EXPECT_EQ(extension.imageRegions->at(0).regionBoundary, boundary);
    EXPECT_EQ(extension.imageRegions->at(0).contentTypes,
              (std::vector<RegionDescriptor>{{std::nullopt, std::vector<QString>{"urn:face"}}}));
    EXPECT_EQ(extension.imageRegions->at(0).roles, std::nullopt);
    EXPECT_EQ(extension.imageRegions->at(1).regionBoundary, std::nullopt);
    EXPECT_EQ(extension.imageRegions->at(1).regionId, QString("r2"));
}

TEST(IPTCExtensionXMPReader, PersonsReadTheirCharacteristics)
{
    const IPTCExtension extension = readBody(
        "<Iptc4xmpExt:PersonInImageWDetails><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
        "<Iptc4xmpExt:PersonName><rdf:Alt><rdf:li xml:lang=\"x-default\">Kari</rdf:li></rdf:Alt></Iptc4xmpExt:PersonName>"
        "<Iptc4xmpExt:PersonCharacteristic><rdf:Bag>"
        "<rdf:li rdf:parseType=\"Resource\"><Iptc4xmpExt:CvId>cv</Iptc4xmpExt:CvId>"
        "<Iptc4xmpExt:CvTermId>t1</Iptc4xmpExt:CvTermId></rdf:li>"
        "<rdf:li rdf:parseType=\"Resource\"><Iptc4xmpExt:CvTermId>t2</Iptc4xmpExt:CvTermId>"
        "<Iptc4xmpExt:CvTermRefinedAbout>about</Iptc4xmpExt:CvTermRefinedAbout></rdf:li>"
        "</rdf:Bag></Iptc4xmpExt:PersonCharacteristic></rdf:li></rdf:Bag></Iptc4xmpExt:PersonInImageWDetails>");
    ASSERT_TRUE(extension.personsWithDetails);
    ASSERT_EQ(extension.personsWithDetails->size(), 1u);
    const PersonDetails& person = extension.personsWithDetails->front();
    EXPECT_EQ(person.name, AltLang::fromText("Kari"));
    EXPECT_EQ(person.characteristics, (std::vector<CVTerm>{{"cv", "t1", std::nullopt, std::nullopt},
                                                           {std::nullopt, "t2", std::nullopt, "about"}}));
}

TEST(IPTCExtensionXMPReader, EntitiesAndRightsExpressionsReadTheirFields)
{
    const IPTCExtension extension = readBody(
        "<plus:CopyrightOwner><rdf:Seq><rdf:li rdf:parseType=\"Resource\">"
        "<plus:CopyrightOwnerID>urn:o:1</plus:CopyrightOwnerID><plus:CopyrightOwnerName>Ana</plus:CopyrightOwnerName>"
        "</rdf:li></rdf:Seq></plus:CopyrightOwner>"
        "<plus:ImageSupplier><rdf:Seq><rdf:li rdf:parseType=\"Resource\">"
        "<plus:ImageSupplierName>Agency</plus:ImageSupplierName></rdf:li></rdf:Seq></plus:ImageSupplier>"
        "<Iptc4xmpExt:EmbdEncRightsExpr><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
        "<Iptc4xmpExt:RightsExprLangId>odrl</Iptc4xmpExt:RightsExprLangId>"
        "<Iptc4xmpExt:RightsExprEncType>json</Iptc4xmpExt:RightsExprEncType>"
        "<Iptc4xmpExt:EncRightsExpr>{}</Iptc4xmpExt:EncRightsExpr></rdf:li></rdf:Bag></Iptc4xmpExt:EmbdEncRightsExpr>"
        "<Iptc4xmpExt:Contributor><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
        "<Iptc4xmpExt:Role><rdf:Bag><rdf:li>editor</rdf:li></rdf:Bag></Iptc4xmpExt:Role>"
        "<xmp:Identifier><rdf:Bag><rdf:li>urn:c:1</rdf:li></rdf:Bag></xmp:Identifier>"
        "</rdf:li></rdf:Bag></Iptc4xmpExt:Contributor>");
    EXPECT_EQ(extension.copyrightOwners, (std::vector<Entity>{{"Ana", "urn:o:1"}}));
    EXPECT_EQ(extension.imageSuppliers, (std::vector<Entity>{{"Agency", std::nullopt}}));
    EXPECT_EQ(extension.imageCreators, std::nullopt);
    EXPECT_EQ(extension.embeddedEncodedRightsExpressions,
              (std::vector<EmbeddedEncodedRightsExpression>{{"odrl", "json", std::nullopt, "{}"}}));
    EXPECT_EQ(extension.contributors,
              (std::vector<EntityWithRole>{{std::nullopt, std::vector<QString>{"urn:c:1"}, std::vector<QString>{"editor"}}}));
}

TEST(IPTCExtensionXMPReader, ReadsTheSimpleFields)
{
    const IPTCExtension extension = readBody(
        "<Iptc4xmpExt:AIPromptInformation>a harbour</Iptc4xmpExt:AIPromptInformation>"
        "<Iptc4xmpExt:AIPromptWriterName>Ana</Iptc4xmpExt:AIPromptWriterName>"
        "<Iptc4xmpExt:AISystemUsed>Model</Iptc4xmpExt:AISystemUsed>"
        "<Iptc4xmpExt:AISystemVersionUsed>2</Iptc4xmpExt:AISystemVersionUsed>"
        "<Iptc4xmpExt:AddlModelInfo>info</Iptc4xmpExt:AddlModelInfo>"
        "<Iptc4xmpExt:Event><rdf:Alt><rdf:li xml:lang=\"x-default\">Regatta</rdf:li></rdf:Alt></Iptc4xmpExt:Event>"
        "<Iptc4xmpExt:EventId>" + rdfArray("Bag", {"ev1"}) + "</Iptc4xmpExt:EventId>"
        "<Iptc4xmpExt:PersonInImage>" + rdfArray("Bag", {"Kari", "Ola"}) + "</Iptc4xmpExt:PersonInImage>"
        "<plus:ModelReleaseID>" + rdfArray("Bag", {"mr1"}) + "</plus:ModelReleaseID>"
        "<Iptc4xmpExt:OrganisationInImageName>" + rdfArray("Bag", {"Org"}) + "</Iptc4xmpExt:OrganisationInImageName>"
        "<Iptc4xmpExt:OrganisationInImageCode>" + rdfArray("Bag", {"ORG"}) + "</Iptc4xmpExt:OrganisationInImageCode>"
        "<plus:PropertyReleaseID>" + rdfArray("Bag", {"pr1"}) + "</plus:PropertyReleaseID>"
        "<plus:ImageCreatorImageID>ic-1</plus:ImageCreatorImageID>"
        "<plus:ImageSupplierImageID>is-1</plus:ImageSupplierImageID>"
        "<plus:OtherConstraints><rdf:Alt><rdf:li xml:lang=\"x-default\">None</rdf:li></rdf:Alt></plus:OtherConstraints>"
        "<Iptc4xmpExt:DigImageGUID>guid</Iptc4xmpExt:DigImageGUID>"
        "<Iptc4xmpExt:MaxAvailHeight>4000</Iptc4xmpExt:MaxAvailHeight>"
        "<Iptc4xmpExt:MaxAvailWidth>wide</Iptc4xmpExt:MaxAvailWidth>"
        "<xmpRights:WebStatement>https://rights.example</xmpRights:WebStatement>");
    IPTCExtension expected;
    expected.aiPromptInformation = "a harbour";
    expected.aiPromptWriterName = "Ana";
    expected.aiSystemUsed = "Model";
    expected.aiSystemVersionUsed = "2";
    expected.additionalModelInfo = "info";
    expected.eventName = AltLang::fromText("Regatta");
    expected.eventIds = std::vector<QString>{"ev1"};
    expected.personNames = std::vector<QString>{"Kari", "Ola"};
    expected.modelReleaseIds = std::vector<QString>{"mr1"};
    expected.organizationNames = std::vector<QString>{"Org"};
    expected.organizationCodes = std::vector<QString>{"ORG"};
    expected.propertyReleaseIds = std::vector<QString>{"pr1"};
    expected.imageCreatorImageId = "ic-1";
    expected.imageSupplierImageId = "is-1";
    expected.otherConstraints = AltLang::fromText("None");
    expected.digitalImageGuid = "guid";
    expected.maxAvailableHeight = 4000;
    expected.webStatementOfRights = "https://rights.example";
    EXPECT_EQ(extension, expected);
}

TEST(IPTCExtensionXMPReader, ReadsWhatExifToolWritesIntoSidecarsAndJPEGs)
{
    TempFolder folder;
    const QString sidecar = folder.filePath("peer.xmp");
    const QString jpeg = folder.filePath("peer.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(jpeg));
    // ExifTool stores the altitude as a rational and the coordinates as
    // degrees and decimal minutes.
    const QByteArray tags =
        R"("XMP-iptcExt:LocationShown":[{"City":"Bergen","GPSLatitude":"60.39","GPSLongitude":"-5.32",)"
        R"("GPSAltitude":"12.5","LocationId":["a","b"],"LocationName":"Bryggen"},{"City":"Oslo"}],)"
        R"("XMP-iptcExt:ArtworkOrObject":[{"AOTitle":"The Scream","AOCreator":["Edvard Munch"],"AODateCreated":"1893"}],)"
        R"("XMP-iptcExt:PersonInImageWDetails":[{"PersonName":"Kari","PersonCharacteristic":[{"CvTermId":"t1"},{"CvTermId":"t2"}]}],)"
        R"("XMP-iptcExt:ImageRegion":[{"RId":"r1","RegionBoundary":{"RbShape":"polygon","RbVertices":[{"RbX":0.1,"RbY":0.2},{"RbX":0.3,"RbY":0.4}]}}],)"
        R"("XMP-plus:CopyrightOwner":[{"CopyrightOwnerName":"Ana","CopyrightOwnerID":"urn:1"}],)"
        R"("XMP-plus:Licensor":[{"LicensorName":"Licensor AS","LicensorCity":"Oslo"}],)"
        R"("XMP-plus:ModelReleaseStatus":"Unlimited Model Releases","XMP-plus:MinorModelAgeDisclosure":"Age 17",)"
        R"("XMP-iptcExt:ModelAge":[25,3],"XMP-iptcExt:MaxAvailHeight":4000,"XMP-iptcExt:Event":"Regatta")";
    for (const QString& path : {sidecar, jpeg}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_NO_FATAL_FAILURE(exifToolWrite(folder, path, tags));
        auto meta = XMPMeta::initWithFilePath(path);
        ASSERT_TRUE(meta);
        const IPTCExtension extension = readIPTCExtension(*meta);

        ASSERT_TRUE(extension.locationsShown);
        ASSERT_EQ(extension.locationsShown->size(), 2u);
        const IPTCLocation& bergen = extension.locationsShown->at(0);
        EXPECT_EQ(bergen.city, QString("Bergen"));
        ASSERT_TRUE(bergen.gpsLatitude && bergen.gpsLongitude);
        EXPECT_NEAR(*bergen.gpsLatitude, 60.39, 1e-9);
        EXPECT_NEAR(*bergen.gpsLongitude, -5.32, 1e-9);
        EXPECT_EQ(bergen.gpsAltitude, 12.5);
        EXPECT_EQ(bergen.locationId, QString("a"));
        EXPECT_EQ(bergen.locationIds, (std::vector<QString>{"a", "b"}));
        EXPECT_EQ(bergen.locationName, AltLang::fromText("Bryggen"));
        EXPECT_EQ(extension.locationsShown->at(1).city, QString("Oslo"));

        ArtworkOrObject artwork;
        artwork.title = AltLang::fromText("The Scream");
        artwork.creator = std::vector<QString>{"Edvard Munch"};
        artwork.dateCreated = "1893";
        EXPECT_EQ(extension.artworkOrObjects, std::vector<ArtworkOrObject>{artwork});

        ASSERT_TRUE(extension.personsWithDetails);
        EXPECT_EQ(extension.personsWithDetails->front().name, AltLang::fromText("Kari"));
        EXPECT_EQ(extension.personsWithDetails->front().characteristics,
                  (std::vector<CVTerm>{{std::nullopt, "t1", std::nullopt, std::nullopt},
                                       {std::nullopt, "t2", std::nullopt, std::nullopt}}));

        ASSERT_TRUE(extension.imageRegions);
        EXPECT_EQ(extension.imageRegions->front().regionId, QString("r1"));
        RegionBoundary boundary;
        boundary.shape = "polygon";
        boundary.vertices = std::vector<RegionVertex>{{0.1, 0.2}, {0.3, 0.4}};
        EXPECT_EQ(extension.imageRegions->front().regionBoundary, boundary);

        EXPECT_EQ(extension.copyrightOwners, (std::vector<Entity>{{"Ana", "urn:1"}}));
        Licensor licensor;
        licensor.name = "Licensor AS";
        licensor.city = "Oslo";
        EXPECT_EQ(extension.licensors, std::vector<Licensor>{licensor});
        EXPECT_EQ(extension.modelReleaseStatus, ModelReleaseStatus::unlimited);
        EXPECT_EQ(extension.minorModelAgeDisclosure, MinorModelAgeDisclosure::age17);
        EXPECT_EQ(extension.modelAges, (std::vector<qint64>{25, 3}));
        EXPECT_EQ(extension.maxAvailableHeight, 4000);
        EXPECT_EQ(extension.eventName, AltLang::fromText("Regatta"));
    }
}
