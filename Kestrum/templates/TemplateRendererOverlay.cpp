#include "Kestrum/templates/TemplateRenderer.h"

#include "Kestrum/metadata/IPTCCore.h"
#include "Kestrum/metadata/IPTCExtension.h"

namespace kestrum {

namespace {

template <typename T> void overlay(const std::optional<T>& source, std::optional<T>& target)
{
    if (source)
        target = source;
}

} // namespace

void TemplateRenderer::overlayIPTCCore(const IPTCCore& source, IPTCCore& target)
{
#define KESTRUM_OVERLAY(field) overlay(source.field, target.field)
    KESTRUM_OVERLAY(altTextAccessibility);
    KESTRUM_OVERLAY(extendedDescriptionAccessibility);
    KESTRUM_OVERLAY(headline);
    KESTRUM_OVERLAY(description);
    KESTRUM_OVERLAY(title);
    KESTRUM_OVERLAY(keywords);
    KESTRUM_OVERLAY(intellectualGenre);
    KESTRUM_OVERLAY(category);
    KESTRUM_OVERLAY(sceneCodes);
    KESTRUM_OVERLAY(subjectCodes);
    KESTRUM_OVERLAY(city);
    KESTRUM_OVERLAY(provinceState);
    KESTRUM_OVERLAY(country);
    KESTRUM_OVERLAY(countryCode);
    KESTRUM_OVERLAY(sublocation);
    KESTRUM_OVERLAY(copyrightNotice);
    KESTRUM_OVERLAY(creditLine);
    KESTRUM_OVERLAY(usageTerms);
    KESTRUM_OVERLAY(copyrightStatus);
    KESTRUM_OVERLAY(source);
    KESTRUM_OVERLAY(creatorNames);
    KESTRUM_OVERLAY(creatorJobTitle);
    KESTRUM_OVERLAY(creatorContactInfo);
    KESTRUM_OVERLAY(dateCreated);
    KESTRUM_OVERLAY(descriptionWriter);
    KESTRUM_OVERLAY(jobId);
    KESTRUM_OVERLAY(instructions);
}

void TemplateRenderer::overlayIPTCExtension(const IPTCExtension& source, IPTCExtension& target)
{
    // Image regions and the rights expressions are not template material:
    // they keep the target's values.
    KESTRUM_OVERLAY(aiPromptInformation);
    KESTRUM_OVERLAY(aiPromptWriterName);
    KESTRUM_OVERLAY(aiSystemUsed);
    KESTRUM_OVERLAY(aiSystemVersionUsed);
    KESTRUM_OVERLAY(additionalModelInfo);
    KESTRUM_OVERLAY(artworkOrObjects);
    KESTRUM_OVERLAY(aboutCvTerms);
    KESTRUM_OVERLAY(genres);
    KESTRUM_OVERLAY(eventName);
    KESTRUM_OVERLAY(eventIds);
    KESTRUM_OVERLAY(personNames);
    KESTRUM_OVERLAY(personsWithDetails);
    KESTRUM_OVERLAY(modelAges);
    KESTRUM_OVERLAY(minorModelAgeDisclosure);
    KESTRUM_OVERLAY(modelReleaseStatus);
    KESTRUM_OVERLAY(modelReleaseIds);
    KESTRUM_OVERLAY(organizationNames);
    KESTRUM_OVERLAY(organizationCodes);
    KESTRUM_OVERLAY(products);
    KESTRUM_OVERLAY(propertyReleaseStatus);
    KESTRUM_OVERLAY(propertyReleaseIds);
    KESTRUM_OVERLAY(locationsCreated);
    KESTRUM_OVERLAY(locationsShown);
    KESTRUM_OVERLAY(copyrightOwners);
    KESTRUM_OVERLAY(imageCreators);
    KESTRUM_OVERLAY(imageCreatorImageId);
    KESTRUM_OVERLAY(imageSuppliers);
    KESTRUM_OVERLAY(imageSupplierImageId);
    KESTRUM_OVERLAY(licensors);
    KESTRUM_OVERLAY(otherConstraints);
    KESTRUM_OVERLAY(dataMining);
    KESTRUM_OVERLAY(contributors);
    KESTRUM_OVERLAY(digitalSourceType);
    KESTRUM_OVERLAY(digitalImageGuid);
    KESTRUM_OVERLAY(maxAvailableHeight);
    KESTRUM_OVERLAY(maxAvailableWidth);
    KESTRUM_OVERLAY(registryEntries);
    KESTRUM_OVERLAY(webStatementOfRights);
#undef KESTRUM_OVERLAY
}

} // namespace kestrum
