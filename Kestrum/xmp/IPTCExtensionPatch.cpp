#include "Kestrum/xmp/IPTCExtensionPatch.h"

#include "Kestrum/xmp/PatchFields.h"

namespace kestrum {

namespace {

using detail::patchField;
using P = IPTCExtensionPatch;
using R = IPTCExtension;

constexpr auto kFields =
    std::tuple{patchField(&R::aiPromptInformation, &P::aiPromptInformation),
               patchField(&R::aiPromptWriterName, &P::aiPromptWriterName),
               patchField(&R::aiSystemUsed, &P::aiSystemUsed),
               patchField(&R::aiSystemVersionUsed, &P::aiSystemVersionUsed),
               patchField(&R::additionalModelInfo, &P::additionalModelInfo),
               patchField(&R::artworkOrObjects, &P::artworkOrObjects),
               patchField(&R::aboutCvTerms, &P::aboutCvTerms),
               patchField(&R::genres, &P::genres),
               patchField(&R::imageRegions, &P::imageRegions),
               patchField(&R::eventName, &P::eventName),
               patchField(&R::eventIds, &P::eventIds),
               patchField(&R::personNames, &P::personNames),
               patchField(&R::personsWithDetails, &P::personsWithDetails),
               patchField(&R::modelAges, &P::modelAges),
               patchField(&R::minorModelAgeDisclosure, &P::minorModelAgeDisclosure),
               patchField(&R::modelReleaseStatus, &P::modelReleaseStatus),
               patchField(&R::modelReleaseIds, &P::modelReleaseIds),
               patchField(&R::organizationNames, &P::organizationNames),
               patchField(&R::organizationCodes, &P::organizationCodes),
               patchField(&R::products, &P::products),
               patchField(&R::propertyReleaseStatus, &P::propertyReleaseStatus),
               patchField(&R::propertyReleaseIds, &P::propertyReleaseIds),
               patchField(&R::locationsCreated, &P::locationsCreated),
               patchField(&R::locationsShown, &P::locationsShown),
               patchField(&R::copyrightOwners, &P::copyrightOwners),
               patchField(&R::imageCreators, &P::imageCreators),
               patchField(&R::imageCreatorImageId, &P::imageCreatorImageId),
               patchField(&R::imageSuppliers, &P::imageSuppliers),
               patchField(&R::imageSupplierImageId, &P::imageSupplierImageId),
               patchField(&R::licensors, &P::licensors),
               patchField(&R::otherConstraints, &P::otherConstraints),
               patchField(&R::dataMining, &P::dataMining),
               patchField(&R::contributors, &P::contributors),
               patchField(&R::digitalSourceType, &P::digitalSourceType),
               patchField(&R::digitalImageGuid, &P::digitalImageGuid),
               patchField(&R::maxAvailableHeight, &P::maxAvailableHeight),
               patchField(&R::maxAvailableWidth, &P::maxAvailableWidth),
               patchField(&R::registryEntries, &P::registryEntries),
               patchField(&R::webStatementOfRights, &P::webStatementOfRights),
               patchField(&R::embeddedEncodedRightsExpressions, &P::embeddedEncodedRightsExpressions),
               patchField(&R::linkedEncodedRightsExpressions, &P::linkedEncodedRightsExpressions)};

} // namespace

IPTCExtensionPatch IPTCExtensionPatch::difference(const IPTCExtension& base, const IPTCExtension& target)
{
    return detail::patchDifference<IPTCExtensionPatch>(base, target, kFields);
}

bool IPTCExtensionPatch::isEmpty() const
{
    return detail::patchIsEmpty(*this, kFields);
}

void IPTCExtensionPatch::applyTo(IPTCExtension& extension) const
{
    detail::applyPatch(*this, extension, kFields);
}

bool operator==(const IPTCExtensionPatch& a, const IPTCExtensionPatch& b)
{
    return detail::patchesEqual(a, b, kFields);
}

} // namespace kestrum
