#include "Kestrum/xmp/IPTCExtensionPatch.h"

#include "Kestrum/xmp/PatchFields.h"

namespace kestrum {

namespace {

using detail::patchField;

constexpr auto kIPTCExtensionPatchFields = std::tuple{
    patchField(&IPTCExtension::aiPromptInformation, &IPTCExtensionPatch::aiPromptInformation),
    patchField(&IPTCExtension::aiPromptWriterName, &IPTCExtensionPatch::aiPromptWriterName),
    patchField(&IPTCExtension::aiSystemUsed, &IPTCExtensionPatch::aiSystemUsed),
    patchField(&IPTCExtension::aiSystemVersionUsed, &IPTCExtensionPatch::aiSystemVersionUsed),
    patchField(&IPTCExtension::additionalModelInfo, &IPTCExtensionPatch::additionalModelInfo),
    patchField(&IPTCExtension::artworkOrObjects, &IPTCExtensionPatch::artworkOrObjects),
    patchField(&IPTCExtension::aboutCvTerms, &IPTCExtensionPatch::aboutCvTerms),
    patchField(&IPTCExtension::genres, &IPTCExtensionPatch::genres),
    patchField(&IPTCExtension::imageRegions, &IPTCExtensionPatch::imageRegions),
    patchField(&IPTCExtension::eventName, &IPTCExtensionPatch::eventName),
    patchField(&IPTCExtension::eventIds, &IPTCExtensionPatch::eventIds),
    patchField(&IPTCExtension::personNames, &IPTCExtensionPatch::personNames),
    patchField(&IPTCExtension::personsWithDetails, &IPTCExtensionPatch::personsWithDetails),
    patchField(&IPTCExtension::modelAges, &IPTCExtensionPatch::modelAges),
    patchField(&IPTCExtension::minorModelAgeDisclosure, &IPTCExtensionPatch::minorModelAgeDisclosure),
    patchField(&IPTCExtension::modelReleaseStatus, &IPTCExtensionPatch::modelReleaseStatus),
    patchField(&IPTCExtension::modelReleaseIds, &IPTCExtensionPatch::modelReleaseIds),
    patchField(&IPTCExtension::organizationNames, &IPTCExtensionPatch::organizationNames),
    patchField(&IPTCExtension::organizationCodes, &IPTCExtensionPatch::organizationCodes),
    patchField(&IPTCExtension::products, &IPTCExtensionPatch::products),
    patchField(&IPTCExtension::propertyReleaseStatus, &IPTCExtensionPatch::propertyReleaseStatus),
    patchField(&IPTCExtension::propertyReleaseIds, &IPTCExtensionPatch::propertyReleaseIds),
    patchField(&IPTCExtension::locationsCreated, &IPTCExtensionPatch::locationsCreated),
    patchField(&IPTCExtension::locationsShown, &IPTCExtensionPatch::locationsShown),
    patchField(&IPTCExtension::copyrightOwners, &IPTCExtensionPatch::copyrightOwners),
    patchField(&IPTCExtension::imageCreators, &IPTCExtensionPatch::imageCreators),
    patchField(&IPTCExtension::imageCreatorImageId, &IPTCExtensionPatch::imageCreatorImageId),
    patchField(&IPTCExtension::imageSuppliers, &IPTCExtensionPatch::imageSuppliers),
    patchField(&IPTCExtension::imageSupplierImageId, &IPTCExtensionPatch::imageSupplierImageId),
    patchField(&IPTCExtension::licensors, &IPTCExtensionPatch::licensors),
    patchField(&IPTCExtension::otherConstraints, &IPTCExtensionPatch::otherConstraints),
    patchField(&IPTCExtension::dataMining, &IPTCExtensionPatch::dataMining),
    patchField(&IPTCExtension::contributors, &IPTCExtensionPatch::contributors),
    patchField(&IPTCExtension::digitalSourceType, &IPTCExtensionPatch::digitalSourceType),
    patchField(&IPTCExtension::digitalImageGuid, &IPTCExtensionPatch::digitalImageGuid),
    patchField(&IPTCExtension::maxAvailableHeight, &IPTCExtensionPatch::maxAvailableHeight),
    patchField(&IPTCExtension::maxAvailableWidth, &IPTCExtensionPatch::maxAvailableWidth),
    patchField(&IPTCExtension::registryEntries, &IPTCExtensionPatch::registryEntries),
    patchField(&IPTCExtension::webStatementOfRights, &IPTCExtensionPatch::webStatementOfRights),
    patchField(&IPTCExtension::embeddedEncodedRightsExpressions, &IPTCExtensionPatch::embeddedEncodedRightsExpressions),
    patchField(&IPTCExtension::linkedEncodedRightsExpressions, &IPTCExtensionPatch::linkedEncodedRightsExpressions)};

} // namespace

IPTCExtensionPatch IPTCExtensionPatch::difference(const IPTCExtension& base, const IPTCExtension& target)
{
    return detail::patchDifference<IPTCExtensionPatch>(base, target, kIPTCExtensionPatchFields);
}

bool IPTCExtensionPatch::isEmpty() const
{
    return detail::patchIsEmpty(*this, kIPTCExtensionPatchFields);
}

void IPTCExtensionPatch::applyTo(IPTCExtension& extension) const
{
    detail::applyPatch(*this, extension, kIPTCExtensionPatchFields);
}

bool operator==(const IPTCExtensionPatch& a, const IPTCExtensionPatch& b)
{
    return detail::patchesEqual(a, b, kIPTCExtensionPatchFields);
}

} // namespace kestrum
