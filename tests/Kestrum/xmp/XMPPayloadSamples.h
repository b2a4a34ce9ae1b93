#pragma once

// A payload with every field of every part present, each holding a value
// distinct from its neighbours, for round trips and differences.

#include "../metadata/IPTCSamples.h"

#include "Kestrum/xmp/XMPPayload.h"

#include <QTimeZone>

namespace vantrel::test::samples {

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

inline XMPWorkflow fullWorkflow()
{
    return XMPWorkflow{4,
                       ColorLabel::green,
                       "Camera Firmware 1.2",
                       "Editor 7.0",
                       QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0), QTimeZone::utc()),
                       QDateTime(QDate(2024, 5, 2), QTime(11, 0, 0, 500), QTimeZone::utc()),
                       QDateTime(QDate(2024, 5, 3), QTime(12, 0, 0), QTimeZone::utc())};
}

inline VantrelMetadata fullVantrel()
{
    return VantrelMetadata{true, false, QStringLiteral("6F1C2B7E-0A3D-4E8B-9C55-1D2E3F4A5B6C"), 2};
}

inline XMPCrop fullCrop()
{
    return XMPCrop{true, false, 0.125, 0.25, 0.875, 0.75, -2.5, 1};
}

inline XMPPayload fullPayload()
{
    return XMPPayload{fullCore(), fullExtension(), fullWorkflow(), fullVantrel(), fullCrop()};
}

} // namespace vantrel::test::samples
