#pragma once

#include "Kestrum/metadata/AltLang.h"
#include "Kestrum/metadata/ArtworkOrObject.h"
#include "Kestrum/metadata/CVTerm.h"
#include "Kestrum/metadata/EmbeddedEncodedRightsExpression.h"
#include "Kestrum/metadata/Entity.h"
#include "Kestrum/metadata/EntityWithRole.h"
#include "Kestrum/metadata/IPTCLocation.h"
#include "Kestrum/metadata/IPTCVocabularies.h"
#include "Kestrum/metadata/ImageRegion.h"
#include "Kestrum/metadata/Licensor.h"
#include "Kestrum/metadata/LinkedEncodedRightsExpression.h"
#include "Kestrum/metadata/PersonDetails.h"
#include "Kestrum/metadata/Product.h"
#include "Kestrum/metadata/RegistryEntry.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

// The IPTC Extension block of an item's metadata, with the PLUS licensing
// properties, the Web Statement of Rights and the generative-AI properties:
// 41 independent fields, each optional. Absent, empty texts and empty lists
// are different values; list order is significant.
struct IPTCExtension {
    std::optional<QString> aiPromptInformation{};
    std::optional<QString> aiPromptWriterName{};
    std::optional<QString> aiSystemUsed{};
    std::optional<QString> aiSystemVersionUsed{};
    std::optional<QString> additionalModelInfo{};
    std::optional<std::vector<ArtworkOrObject>> artworkOrObjects{};
    std::optional<std::vector<CVTerm>> aboutCvTerms{}; // CV-Term About Image
    std::optional<std::vector<CVTerm>> genres{};
    std::optional<std::vector<ImageRegion>> imageRegions{};
    std::optional<AltLang> eventName{};
    std::optional<std::vector<QString>> eventIds{};
    std::optional<std::vector<QString>> personNames{}; // Person Shown in the Image
    std::optional<std::vector<PersonDetails>> personsWithDetails{};
    std::optional<std::vector<qint64>> modelAges{};
    std::optional<MinorModelAgeDisclosure> minorModelAgeDisclosure{};
    std::optional<ModelReleaseStatus> modelReleaseStatus{};
    std::optional<std::vector<QString>> modelReleaseIds{};
    std::optional<std::vector<QString>> organizationNames{}; // Organisation Featured in the Image
    std::optional<std::vector<QString>> organizationCodes{};
    std::optional<std::vector<Product>> products{};
    std::optional<PropertyReleaseStatus> propertyReleaseStatus{};
    std::optional<std::vector<QString>> propertyReleaseIds{};
    std::optional<std::vector<IPTCLocation>> locationsCreated{};
    std::optional<std::vector<IPTCLocation>> locationsShown{};
    std::optional<std::vector<Entity>> copyrightOwners{};
    std::optional<std::vector<Entity>> imageCreators{};
    std::optional<QString> imageCreatorImageId{};
    std::optional<std::vector<Entity>> imageSuppliers{};
    std::optional<QString> imageSupplierImageId{};
    std::optional<std::vector<Licensor>> licensors{};
    std::optional<AltLang> otherConstraints{};
    std::optional<DataMiningPermission> dataMining{};
    std::optional<std::vector<EntityWithRole>> contributors{};
    std::optional<DigitalSourceType> digitalSourceType{};
    std::optional<QString> digitalImageGuid{};
    std::optional<qint64> maxAvailableHeight{}; // pixels
    std::optional<qint64> maxAvailableWidth{};  // pixels
    std::optional<std::vector<RegistryEntry>> registryEntries{};
    std::optional<QString> webStatementOfRights{};
    std::optional<std::vector<EmbeddedEncodedRightsExpression>> embeddedEncodedRightsExpressions{};
    std::optional<std::vector<LinkedEncodedRightsExpression>> linkedEncodedRightsExpressions{};
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const IPTCExtension& a, const IPTCExtension& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const IPTCExtension& value);
void from_json(const nlohmann::json& j, IPTCExtension& value);

} // namespace kestrum
