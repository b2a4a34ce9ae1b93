#pragma once

// A payload with every field of every part present, built from the IPTC
// structure samples, for round trips through XMP.

#include "Kestrum/xmp/XMPPayload.h"

#include "tests/Kestrum/metadata/IPTCSamples.h"

#include <QTimeZone>

namespace vantrel::test::samples {

// Every language alternative has a default and two variants, and every
// structure item holds a field: when the toolkit serialises a document it
// overwrites the single variant of a two-item alternative with the default
// text, and it drops structure items without fields.
inline AltLang threeLanguages(const QString& text)
{
    return AltLang{text, QHash<QString, QString>{{"de", text + " (de)"}, {"fr", text + " (fr)"}}};
}

inline kestrum::IPTCCore roundTripIPTCCore()
{
    IPTCCore core;
    core.altTextAccessibility = threeLanguages("Alt text");
    core.extendedDescriptionAccessibility = threeLanguages("Long description");
    core.headline = "Headline";
    core.description = threeLanguages("Caption");
    core.title = threeLanguages("Title");
    core.keywords = Texts{"harbour", "boats", "dawn"};
    core.intellectualGenre = "Feature";
    core.category = "CAT";
    core.sceneCodes = Texts{"011100", "011200"};
    core.subjectCodes = Texts{"15000000"};
    core.city = "Bergen";
    core.provinceState = "Vestland";
    core.country = "Norway";
    core.countryCode = "NO";
    core.sublocation = "Bryggen";
    core.copyrightNotice = threeLanguages("(c) Ana Lund");
    core.creditLine = "Ana Lund / Agency";
    core.usageTerms = threeLanguages("Editorial use only");
    core.copyrightStatus = CopyrightStatus::copyrighted;
    core.source = "Agency";
    core.creatorNames = Texts{"Ana Lund", "Bo Berg"};
    core.creatorJobTitle = "Staff photographer";
    core.creatorContactInfo = contactInfo();
    core.dateCreated = QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15, 250), QTimeZone::utc());
    core.descriptionWriter = "Cai";
    core.jobId = "JOB-7";
    core.instructions = "Embargo until noon";
    return core;
}

inline kestrum::IPTCExtension roundTripIPTCExtension()
{
    ArtworkOrObject artwork = artworkOrObject();
    artwork.title = threeLanguages("The Scream");
    const auto term = [](const QString& id) {
        CVTerm value = cvTerm(id);
        value.cvTermName = threeLanguages("arts " + id);
        return value;
    };
    PersonDetails person = personDetails();
    person.name = threeLanguages("Kari");
    person.characteristics = std::vector<CVTerm>{term("trait:1")};
    ImageRegion region = imageRegion();
    region.name = threeLanguages("Left face");
    Product item = product();
    item.description = threeLanguages("Steel kettle");
    EntityWithRole contributor = entityWithRole();
    contributor.name = threeLanguages("Ola");
    IPTCLocation created = location("Bergen");
    created.locationIds = Texts{"loc:1", "loc:2"};
    IPTCLocation shown = location("Oslo");
    shown.gpsLatitude = -33.8688;
    shown.gpsLongitude = 151.2093;
    shown.gpsAltitudeRef = 1;
    // The encrypted expression shares its property with the embedded one.
    EmbeddedEncodedRightsExpression embedded = embeddedRightsExpression();
    embedded.encryptedExpression.reset();

    IPTCExtension extension;
    extension.aiPromptInformation = "A harbour at dawn";
    extension.aiPromptWriterName = "Ana";
    extension.aiSystemUsed = "Model X";
    extension.aiSystemVersionUsed = "2.1";
    extension.additionalModelInfo = "Model info";
    extension.artworkOrObjects = std::vector<ArtworkOrObject>{artwork};
    extension.aboutCvTerms = std::vector<CVTerm>{term("medtop:1"), term("medtop:2")};
    extension.genres = std::vector<CVTerm>{term("genre:1")};
    extension.imageRegions = std::vector<ImageRegion>{region};
    extension.eventName = threeLanguages("Regatta");
    extension.eventIds = Texts{"ev-1"};
    extension.personNames = Texts{"Kari", "Ola"};
    extension.personsWithDetails = std::vector<PersonDetails>{person};
    extension.modelAges = std::vector<qint64>{25, 7};
    extension.minorModelAgeDisclosure = MinorModelAgeDisclosure::age17;
    extension.modelReleaseStatus = ModelReleaseStatus::limited;
    extension.modelReleaseIds = Texts{"mr-1"};
    extension.organizationNames = Texts{"Org A"};
    extension.organizationCodes = Texts{"ORG-A"};
    extension.products = std::vector<Product>{item};
    extension.propertyReleaseStatus = PropertyReleaseStatus::notApplicable;
    extension.propertyReleaseIds = Texts{"pr-1", "pr-2"};
    extension.locationsCreated = std::vector<IPTCLocation>{created};
    extension.locationsShown = std::vector<IPTCLocation>{shown, location("Tromsø")};
    extension.copyrightOwners = std::vector<Entity>{entity(), Entity{"Second owner", std::nullopt}};
    extension.imageCreators = std::vector<Entity>{Entity{"Ana Lund", "urn:creator:1"}};
    extension.imageCreatorImageId = "creator-img-1";
    extension.imageSuppliers = std::vector<Entity>{Entity{"Agency", "urn:supplier:1"}};
    extension.imageSupplierImageId = "supplier-img-1";
    extension.licensors = std::vector<Licensor>{licensor()};
    extension.otherConstraints = threeLanguages("No constraints");
    extension.dataMining = DataMiningPermission::prohibitedAiMlTraining;
    extension.contributors = std::vector<EntityWithRole>{contributor};
    extension.digitalSourceType = DigitalSourceType::compositeSynthetic;
    extension.digitalImageGuid = "guid-1";
    extension.maxAvailableHeight = 4000;
    extension.maxAvailableWidth = 6000;
    extension.registryEntries = std::vector<RegistryEntry>{registryEntry()};
    extension.webStatementOfRights = "https://rights.example/statement";
    extension.embeddedEncodedRightsExpressions = std::vector<EmbeddedEncodedRightsExpression>{embedded};
    extension.linkedEncodedRightsExpressions = std::vector<LinkedEncodedRightsExpression>{linkedRightsExpression()};
    return extension;
}

// Every field present except the software agent, which no writer stores.
inline kestrum::XMPPayload roundTripPayload()
{
    XMPWorkflow workflow;
    workflow.rating = 4;
    workflow.label = ColorLabel::green;
    workflow.creatorTool = "Camera 1.0";
    workflow.createDate = QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15, 250), QTimeZone::utc());
    workflow.modifyDate = QDateTime(QDate(2024, 5, 2), QTime(9, 0), QTimeZone::utc());
    workflow.metadataDate = QDateTime(QDate(2024, 5, 3), QTime(10, 15, 0, 5), QTimeZone::utc());
    const VantrelMetadata vantrel{true, false, "stack-7", 2};
    const XMPCrop crop{true, false, 0.1, 0.2, 0.9, 0.8, 1.5, 1};
    return XMPPayload{roundTripIPTCCore(), roundTripIPTCExtension(), workflow, vantrel, crop};
}

} // namespace vantrel::test::samples
