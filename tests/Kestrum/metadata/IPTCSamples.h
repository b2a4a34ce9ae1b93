#pragma once

// Fully populated IPTC structures, each with the JSON that encodes it; every
// field holds a value distinct from its neighbours so a swapped or misnamed
// key shows.

#include "Kestrum/metadata/ArtworkOrObject.h"
#include "Kestrum/metadata/CVTerm.h"
#include "Kestrum/metadata/ContactInfo.h"
#include "Kestrum/metadata/EmbeddedEncodedRightsExpression.h"
#include "Kestrum/metadata/Entity.h"
#include "Kestrum/metadata/EntityWithRole.h"
#include "Kestrum/metadata/IPTCCore.h"
#include "Kestrum/metadata/IPTCExtension.h"
#include "Kestrum/metadata/IPTCLocation.h"
#include "Kestrum/metadata/ImageRegion.h"
#include "Kestrum/metadata/Licensor.h"
#include "Kestrum/metadata/LinkedEncodedRightsExpression.h"
#include "Kestrum/metadata/PersonDetails.h"
#include "Kestrum/metadata/Product.h"
#include "Kestrum/metadata/RegistryEntry.h"

#include <QTimeZone>

namespace vantrel::test::samples {

using namespace kestrum;
using Texts = std::vector<QString>;

inline AltLang altLang(const QString& defaultText, const QString& language, const QString& variant)
{
    return AltLang{defaultText, QHash<QString, QString>{{language, variant}}};
}

inline ContactInfo contactInfo()
{
    return {"Strandkaien 1", "Bergen", "Norway", "a@example.com", "+47 1", "5013", "Vestland", "https://example.com"};
}
inline constexpr const char* contactInfoJSON =
    R"({"address":"Strandkaien 1","city":"Bergen","country":"Norway","emailWork":"a@example.com",
        "phoneWork":"+47 1","postalCode":"5013","region":"Vestland","webUrl":"https://example.com"})";

inline CVTerm cvTerm(const QString& id = "medtop:01000000")
{
    return CVTerm{"http://cv.iptc.org/newscodes/mediatopic/", id, altLang("arts", "fr", "arts et culture"),
                  "http://cv.iptc.org/newscodes/rtype/about"};
}
inline constexpr const char* cvTermJSON =
    R"({"cvId":"http://cv.iptc.org/newscodes/mediatopic/","cvTermId":"medtop:01000000",
        "cvTermName":{"defaultValue":"arts","languageVariants":{"fr":"arts et culture"}},
        "cvTermRefinedAbout":"http://cv.iptc.org/newscodes/rtype/about"})";

inline Entity entity()
{
    return {"Brenna Holt", "urn:owner:7"};
}
inline constexpr const char* entityJSON = R"({"name":"Brenna Holt","identifier":"urn:owner:7"})";

inline EntityWithRole entityWithRole()
{
    return {altLang("Ola", "nb", "Ola N."), Texts{"urn:c:1", "urn:c:2"}, Texts{"photographer", "editor"}};
}
inline constexpr const char* entityWithRoleJSON =
    R"({"name":{"defaultValue":"Ola","languageVariants":{"nb":"Ola N."}},
        "identifiers":["urn:c:1","urn:c:2"],"roles":["photographer","editor"]})";

inline PersonDetails personDetails()
{
    return {altLang("Kari", "nb", "Kari N."), Texts{"urn:p:1"}, AltLang::fromText("Skier"),
            std::vector<CVTerm>{cvTerm("a"), cvTerm("b")}};
}
inline constexpr const char* personDetailsJSON =
    R"({"name":{"defaultValue":"Kari","languageVariants":{"nb":"Kari N."}},"identifiers":["urn:p:1"],
        "description":{"defaultValue":"Skier"},
        "characteristics":[
          {"cvId":"http://cv.iptc.org/newscodes/mediatopic/","cvTermId":"a",
           "cvTermName":{"defaultValue":"arts","languageVariants":{"fr":"arts et culture"}},
           "cvTermRefinedAbout":"http://cv.iptc.org/newscodes/rtype/about"},
          {"cvId":"http://cv.iptc.org/newscodes/mediatopic/","cvTermId":"b",
           "cvTermName":{"defaultValue":"arts","languageVariants":{"fr":"arts et culture"}},
           "cvTermRefinedAbout":"http://cv.iptc.org/newscodes/rtype/about"}]})";

inline RegionVertex regionVertex()
{
    return {0.25, 0.5};
}
inline constexpr const char* regionVertexJSON = R"({"x":0.25,"y":0.5})";

inline RegionBoundary regionBoundary()
{
    return {"polygon", "relative", 0.1,  0.2,
            0.3,       0.4,        0.05, std::vector<RegionVertex>{{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.25}}};
}
inline constexpr const char* regionBoundaryJSON =
    R"({"shape":"polygon","unit":"relative","x":0.1,"y":0.2,"width":0.3,"height":0.4,"radiusX":0.05,
        "vertices":[{"x":0.1,"y":0.2},{"x":0.3,"y":0.4},{"x":0.5,"y":0.25}]})";

inline RegionDescriptor regionDescriptor(const QString& identifier = "urn:ctype:face")
{
    return {AltLang::fromText("face"), Texts{identifier}};
}
inline constexpr const char* regionDescriptorJSON =
    R"({"name":{"defaultValue":"face"},"identifiers":["urn:ctype:face"]})";

inline ImageRegion imageRegion()
{
    return {altLang("Left face", "de", "Linkes Gesicht"),
            Texts{"Org A"},
            Texts{"Kari", "Ola"},
            regionBoundary(),
            std::vector<RegionDescriptor>{regionDescriptor()},
            std::vector<RegionDescriptor>{regionDescriptor("urn:role:main")},
            "region-1"};
}
inline constexpr const char* imageRegionJSON =
    R"({"name":{"defaultValue":"Left face","languageVariants":{"de":"Linkes Gesicht"}},
        "organizationNames":["Org A"],"personNames":["Kari","Ola"],
        "regionBoundary":{"shape":"polygon","unit":"relative","x":0.1,"y":0.2,"width":0.3,"height":0.4,
                          "radiusX":0.05,"vertices":[{"x":0.1,"y":0.2},{"x":0.3,"y":0.4},{"x":0.5,"y":0.25}]},
        "contentTypes":[{"name":{"defaultValue":"face"},"identifiers":["urn:ctype:face"]}],
        "roles":[{"name":{"defaultValue":"face"},"identifiers":["urn:role:main"]}],
        "regionId":"region-1"})";

inline Licensor licensor()
{
    return {"Licensor AS",       "lic-1",    "l@example.com", "+47 2", "work",        "+47 3", "cell",
            "https://l.example", "Street 2", "Floor 3",       "Oslo",  "Oslo county", "0150",  "Norway"};
}
inline constexpr const char* licensorJSON =
    R"({"name":"Licensor AS","id":"lic-1","email":"l@example.com","phone1":"+47 2","phone1Type":"work",
        "phone2":"+47 3","phone2Type":"cell","url":"https://l.example","street":"Street 2",
        "extendedAddress":"Floor 3","city":"Oslo","region":"Oslo county","postalCode":"0150","country":"Norway"})";

inline ArtworkOrObject artworkOrObject()
{
    ArtworkOrObject artwork{altLang("The Scream", "nb", "Skrik"),
                            Texts{"Edvard Munch"},
                            "National Museum",
                            "NG.M.00939",
                            "https://museum.example/939",
                            "Public domain",
                            "1893",
                            "c. 1893"};
    artwork.physicalDescription = AltLang::fromText("Tempera on cardboard");
    artwork.contentDescription = AltLang::fromText("A figure on a bridge");
    artwork.contributionDescription = AltLang::fromText("Restored 2022");
    artwork.creatorIds = Texts{"urn:artist:munch"};
    artwork.currentCopyrightOwnerId = "urn:owner:museum";
    artwork.currentCopyrightOwnerName = "The Museum";
    artwork.currentLicensorId = "urn:lic:museum";
    artwork.currentLicensorName = "Museum Licensing";
    artwork.stylePeriod = Texts{"Expressionism", "Symbolism"};
    return artwork;
}
inline constexpr const char* artworkOrObjectJSON =
    R"({"title":{"defaultValue":"The Scream","languageVariants":{"nb":"Skrik"}},"creator":["Edvard Munch"],
        "source":"National Museum","sourceInventoryNumber":"NG.M.00939",
        "sourceInventoryUrl":"https://museum.example/939","copyrightNotice":"Public domain","dateCreated":"1893",
        "circaDateCreated":"c. 1893","physicalDescription":{"defaultValue":"Tempera on cardboard"},
        "contentDescription":{"defaultValue":"A figure on a bridge"},
        "contributionDescription":{"defaultValue":"Restored 2022"},"creatorIds":["urn:artist:munch"],
        "currentCopyrightOwnerId":"urn:owner:museum","currentCopyrightOwnerName":"The Museum",
        "currentLicensorId":"urn:lic:museum","currentLicensorName":"Museum Licensing",
        "stylePeriod":["Expressionism","Symbolism"]})";

inline Product product()
{
    return {AltLang::fromText("Kettle"), "sku-9", "ABC123", altLang("Steel kettle", "sv", "Vattenkokare")};
}
inline constexpr const char* productJSON =
    R"({"name":{"defaultValue":"Kettle"},"productId":"sku-9","gtin":"ABC123",
        "description":{"defaultValue":"Steel kettle","languageVariants":{"sv":"Vattenkokare"}}})";

inline RegistryEntry registryEntry()
{
    return {"urn:registry:plus", "item-42", "primary"};
}
inline constexpr const char* registryEntryJSON =
    R"({"registryId":"urn:registry:plus","itemId":"item-42","role":"primary"})";

inline EmbeddedEncodedRightsExpression embeddedRightsExpression()
{
    return {"http://www.w3.org/ns/odrl/2/", "application/ld+json", "ZW5jcnlwdGVk", "{\"permission\":[]}"};
}
inline constexpr const char* embeddedRightsExpressionJSON =
    R"({"rightsExpressionLangId":"http://www.w3.org/ns/odrl/2/","encodingType":"application/ld+json",
        "encryptedExpression":"ZW5jcnlwdGVk","embeddedExpression":"{\"permission\":[]}"})";

inline LinkedEncodedRightsExpression linkedRightsExpression()
{
    return {"http://www.w3.org/ns/odrl/2/", "text/turtle", "https://rights.example/policy"};
}
inline constexpr const char* linkedRightsExpressionJSON =
    R"({"rightsExpressionLangId":"http://www.w3.org/ns/odrl/2/","encodingType":"text/turtle",
        "linkedExpressionUrl":"https://rights.example/policy"})";

inline IPTCLocation location(const QString& city)
{
    return IPTCLocation{city,
                        "NO",
                        "Norway",
                        "Vestland",
                        "Bryggen",
                        "Europe",
                        60.39,
                        5.32,
                        12.0,
                        0,
                        "loc:1",
                        Texts{"loc:1"},
                        AltLang::fromText(city)};
}

// Whole blocks with every field present.

inline IPTCCore fullCore()
{
    return IPTCCore{
        AltLang::fromText("A harbour at dusk"),
        AltLang::fromText("Boats moored along a wooden quay"),
        "Evening at Bryggen",
        altLang("Bryggen at dusk", "nb", "Bryggen i skumringen"),
        AltLang::fromText("Bryggen"),
        Texts{"harbour", "dusk", "harbour"},
        "Feature",
        "TRV",
        Texts{"011900"},
        Texts{"01000000", "08000000"},
        "Bergen",
        "Vestland",
        "Norway",
        "NO",
        "Bryggen",
        AltLang::fromText("(c) 2024 Brenna Holt"),
        "Brenna Holt / Agency",
        AltLang::fromText("Editorial use only"),
        CopyrightStatus::copyrighted,
        "Agency",
        Texts{"Brenna Holt", "Ola Nordmann"},
        "Photographer",
        contactInfo(),
        QDateTime(QDate(2024, 5, 1), QTime(12, 30, 15, 250), QTimeZone::utc()),
        "Editor E.",
        "job-77",
        "Embargoed until noon",
    };
}

inline IPTCExtension fullExtension()
{
    return IPTCExtension{
        "a harbour at dusk, film grain",
        "Prompt Writer",
        "Image Model",
        "4.1",
        "Wearing own clothes",
        std::vector<ArtworkOrObject>{artworkOrObject()},
        std::vector<CVTerm>{cvTerm("about-1"), cvTerm("about-2")},
        std::vector<CVTerm>{cvTerm("genre-1")},
        std::vector<ImageRegion>{imageRegion(), ImageRegion{.regionId = "region-2"}},
        altLang("Harbour Festival", "nb", "Havnefestivalen"),
        Texts{"event-1", "event-2"},
        Texts{"Kari", "Ola"},
        std::vector<PersonDetails>{personDetails()},
        std::vector<qint64>{25, 25, 17},
        MinorModelAgeDisclosure::age18,
        ModelReleaseStatus::limited,
        Texts{"MR-1"},
        Texts{"Harbour Authority"},
        Texts{"org:harbour"},
        std::vector<Product>{product()},
        PropertyReleaseStatus::unlimited,
        Texts{"PR-1", "PR-2"},
        std::vector<IPTCLocation>{location("Bergen")},
        std::vector<IPTCLocation>{location("Bergen"), location("Askøy")},
        std::vector<Entity>{entity()},
        std::vector<Entity>{Entity{"Creator", "urn:creator:1"}},
        "creator-image-9",
        std::vector<Entity>{Entity{"Supplier", std::nullopt}},
        "supplier-image-3",
        std::vector<Licensor>{licensor()},
        AltLang::fromText("No use in advertising"),
        DataMiningPermission::prohibitedAiMlTraining,
        std::vector<EntityWithRole>{entityWithRole()},
        DigitalSourceType::trainedAlgorithmicMedia,
        "urn:uuid:6F1C2B7E-0A3D-4E8B-9C55-1D2E3F4A5B6C",
        4000,
        6000,
        std::vector<RegistryEntry>{registryEntry()},
        "https://example.com/rights",
        std::vector<EmbeddedEncodedRightsExpression>{embeddedRightsExpression()},
        std::vector<LinkedEncodedRightsExpression>{linkedRightsExpression()},
    };
}

} // namespace vantrel::test::samples
