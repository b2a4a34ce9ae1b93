#include "Kestrum/metadata/IPTCExtension.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kIPTCExtensionFields =
    std::tuple{detail::field("aiPromptInformation", &IPTCExtension::aiPromptInformation),
               detail::field("aiPromptWriterName", &IPTCExtension::aiPromptWriterName),
               detail::field("aiSystemUsed", &IPTCExtension::aiSystemUsed),
               detail::field("aiSystemVersionUsed", &IPTCExtension::aiSystemVersionUsed),
               detail::field("additionalModelInfo", &IPTCExtension::additionalModelInfo),
               detail::field("artworkOrObjects", &IPTCExtension::artworkOrObjects),
               detail::field("aboutCvTerms", &IPTCExtension::aboutCvTerms),
               detail::field("genres", &IPTCExtension::genres),
               detail::field("imageRegions", &IPTCExtension::imageRegions),
               detail::field("eventName", &IPTCExtension::eventName),
               detail::field("eventIds", &IPTCExtension::eventIds),
               detail::field("personNames", &IPTCExtension::personNames),
               detail::field("personsWithDetails", &IPTCExtension::personsWithDetails),
               detail::field("modelAges", &IPTCExtension::modelAges),
               detail::field("minorModelAgeDisclosure", &IPTCExtension::minorModelAgeDisclosure),
               detail::field("modelReleaseStatus", &IPTCExtension::modelReleaseStatus),
               detail::field("modelReleaseIds", &IPTCExtension::modelReleaseIds),
               detail::field("organizationNames", &IPTCExtension::organizationNames),
               detail::field("organizationCodes", &IPTCExtension::organizationCodes),
               detail::field("products", &IPTCExtension::products),
               detail::field("propertyReleaseStatus", &IPTCExtension::propertyReleaseStatus),
               detail::field("propertyReleaseIds", &IPTCExtension::propertyReleaseIds),
               detail::field("locationsCreated", &IPTCExtension::locationsCreated),
               detail::field("locationsShown", &IPTCExtension::locationsShown),
               detail::field("copyrightOwners", &IPTCExtension::copyrightOwners),
               detail::field("imageCreators", &IPTCExtension::imageCreators),
               detail::field("imageCreatorImageId", &IPTCExtension::imageCreatorImageId),
               detail::field("imageSuppliers", &IPTCExtension::imageSuppliers),
               detail::field("imageSupplierImageId", &IPTCExtension::imageSupplierImageId),
               detail::field("licensors", &IPTCExtension::licensors),
               detail::field("otherConstraints", &IPTCExtension::otherConstraints),
               detail::field("dataMining", &IPTCExtension::dataMining),
               detail::field("contributors", &IPTCExtension::contributors),
               detail::field("digitalSourceType", &IPTCExtension::digitalSourceType),
               detail::field("digitalImageGuid", &IPTCExtension::digitalImageGuid),
               detail::field("maxAvailableHeight", &IPTCExtension::maxAvailableHeight),
               detail::field("maxAvailableWidth", &IPTCExtension::maxAvailableWidth),
               detail::field("registryEntries", &IPTCExtension::registryEntries),
               detail::field("webStatementOfRights", &IPTCExtension::webStatementOfRights),
               detail::field("embeddedEncodedRightsExpressions", &IPTCExtension::embeddedEncodedRightsExpressions),
               detail::field("linkedEncodedRightsExpressions", &IPTCExtension::linkedEncodedRightsExpressions)};

} // namespace

bool operator==(const IPTCExtension& a, const IPTCExtension& b)
{
    return detail::recordsEqual(a, b, kIPTCExtensionFields);
}

void to_json(nlohmann::json& j, const IPTCExtension& value)
{
    j = detail::encodeRecord(value, kIPTCExtensionFields);
}

void from_json(const nlohmann::json& j, IPTCExtension& value)
{
    value = detail::decodeRecord<IPTCExtension>(j, kIPTCExtensionFields);
}

} // namespace kestrum
