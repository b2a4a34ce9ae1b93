#pragma once

#include "Kestrum/metadata/IPTCExtension.h"
#include "Kestrum/xmp/XMPPatchValue.h"

#include <QString>

#include <vector>

namespace kestrum {

// The change of an item's IPTC Extension block: one patch value per field
// of `IPTCExtension`, same names, same order. Setting a list of structures
// replaces the whole list.
struct IPTCExtensionPatch {
    XMPPatchValue<QString> aiPromptInformation{};
    XMPPatchValue<QString> aiPromptWriterName{};
    XMPPatchValue<QString> aiSystemUsed{};
    XMPPatchValue<QString> aiSystemVersionUsed{};
    XMPPatchValue<QString> additionalModelInfo{};
    XMPPatchValue<std::vector<ArtworkOrObject>> artworkOrObjects{};
    XMPPatchValue<std::vector<CVTerm>> aboutCvTerms{};
    XMPPatchValue<std::vector<CVTerm>> genres{};
    XMPPatchValue<std::vector<ImageRegion>> imageRegions{};
    XMPPatchValue<AltLang> eventName{};
    XMPPatchValue<std::vector<QString>> eventIds{};
    XMPPatchValue<std::vector<QString>> personNames{};
    XMPPatchValue<std::vector<PersonDetails>> personsWithDetails{};
    XMPPatchValue<std::vector<qint64>> modelAges{};
    XMPPatchValue<MinorModelAgeDisclosure> minorModelAgeDisclosure{};
    XMPPatchValue<ModelReleaseStatus> modelReleaseStatus{};
    XMPPatchValue<std::vector<QString>> modelReleaseIds{};
    XMPPatchValue<std::vector<QString>> organizationNames{};
    XMPPatchValue<std::vector<QString>> organizationCodes{};
    XMPPatchValue<std::vector<Product>> products{};
    XMPPatchValue<PropertyReleaseStatus> propertyReleaseStatus{};
    XMPPatchValue<std::vector<QString>> propertyReleaseIds{};
    XMPPatchValue<std::vector<IPTCLocation>> locationsCreated{};
    XMPPatchValue<std::vector<IPTCLocation>> locationsShown{};
    XMPPatchValue<std::vector<Entity>> copyrightOwners{};
    XMPPatchValue<std::vector<Entity>> imageCreators{};
    XMPPatchValue<QString> imageCreatorImageId{};
    XMPPatchValue<std::vector<Entity>> imageSuppliers{};
    XMPPatchValue<QString> imageSupplierImageId{};
    XMPPatchValue<std::vector<Licensor>> licensors{};
    XMPPatchValue<AltLang> otherConstraints{};
    XMPPatchValue<DataMiningPermission> dataMining{};
    XMPPatchValue<std::vector<EntityWithRole>> contributors{};
    XMPPatchValue<DigitalSourceType> digitalSourceType{};
    XMPPatchValue<QString> digitalImageGuid{};
    XMPPatchValue<qint64> maxAvailableHeight{};
    XMPPatchValue<qint64> maxAvailableWidth{};
    XMPPatchValue<std::vector<RegistryEntry>> registryEntries{};
    XMPPatchValue<QString> webStatementOfRights{};
    XMPPatchValue<std::vector<EmbeddedEncodedRightsExpression>> embeddedEncodedRightsExpressions{};
    XMPPatchValue<std::vector<LinkedEncodedRightsExpression>> linkedEncodedRightsExpressions{};

    // Every field `unchanged` (the same as a default-built patch).
    static IPTCExtensionPatch empty() { return {}; }

    // The patch that turns `base` into `target`, field by field: texts by
    // Unicode canonical equivalence, lists in order, structures field by
    // field, an absent field equal only to an absent one.
    static IPTCExtensionPatch difference(const IPTCExtension& base, const IPTCExtension& target);

    // True when all 41 fields are `unchanged`; no record is looked at.
    bool isEmpty() const;

    // Sets, removes or keeps each field of `extension`.
    void applyTo(IPTCExtension& extension) const;

    // Same case per field; set values compared by their kind's equality.
    friend bool operator==(const IPTCExtensionPatch& a, const IPTCExtensionPatch& b);
};

} // namespace kestrum
