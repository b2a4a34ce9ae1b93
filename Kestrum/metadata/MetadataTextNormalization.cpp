#include "Kestrum/metadata/MetadataTextNormalization.h"

#include "Kestrum/metadata/IPTCCore.h"
#include "Kestrum/metadata/IPTCExtension.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kestrum {

namespace {

bool isTrailingWhitespace(QChar c)
{
    // Every space separator lies in the Basic Multilingual Plane, so a
    // surrogate (category Cs) never matches and scalars stay whole.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Text rule.
void clean(std::optional<QString>& text)
{
    if (!text)
        return;
    *text = trimTrailingWhitespace(*text);
    if (text->isEmpty())
        text.reset();
}

// List rule: entries left empty go, the rest keep their order.
void clean(std::optional<std::vector<QString>>& list)
{
    if (!list)
        return;
    std::vector<QString> kept;
    kept.reserve(list->size());
    for (const QString& entry : *list) {
        QString trimmed = trimTrailingWhitespace(entry);
        if (!trimmed.isEmpty())
            kept.push_back(std::move(trimmed));
    }
    if (kept.empty())
        list.reset();
    else
        *list = std::move(kept);
}

// Language-alternative rule: language tags are kept exactly.
void clean(std::optional<AltLang>& value)
{
    if (!value)
        return;
    clean(value->defaultValue);
    if (auto& variants = value->languageVariants) {
        for (auto it = variants->begin(); it != variants->end();) {
            *it = trimTrailingWhitespace(*it);
            it = it->isEmpty() ? variants->erase(it) : std::next(it);
        }
        if (variants->isEmpty())
            variants.reset();
    }
    if (!value->defaultValue && !value->languageVariants)
        value.reset();
}

void cleanStructure(CVTerm& term)
{
    clean(term.cvId);
    clean(term.cvTermId);
    clean(term.cvTermName);
    clean(term.cvTermRefinedAbout);
}

void cleanStructure(RegionDescriptor& descriptor)
{
    clean(descriptor.name);
    clean(descriptor.identifiers);
}

void cleanStructure(Entity& entity)
{
    clean(entity.name);
    clean(entity.identifier);
}

void cleanStructure(EntityWithRole& entity)
{
    clean(entity.name);
    clean(entity.identifiers);
    clean(entity.roles);
}

void cleanStructure(RegistryEntry& entry)
{
    clean(entry.registryId);
    clean(entry.itemId);
    clean(entry.role);
}

void cleanStructure(EmbeddedEncodedRightsExpression& expression)
{
    clean(expression.rightsExpressionLangId);
    clean(expression.encodingType);
    clean(expression.encryptedExpression);
    clean(expression.embeddedExpression);
}

void cleanStructure(LinkedEncodedRightsExpression& expression)
{
    clean(expression.rightsExpressionLangId);
    clean(expression.encodingType);
    clean(expression.linkedExpressionUrl);
}

void cleanStructure(Product& product)
{
    clean(product.name);
    clean(product.productId);
    clean(product.gtin);
    clean(product.description);
}

void cleanStructure(Licensor& licensor)
{
    for (auto* text :
         {&licensor.name, &licensor.id, &licensor.email, &licensor.phone1, &licensor.phone1Type, &licensor.phone2,
          &licensor.phone2Type, &licensor.url, &licensor.street, &licensor.extendedAddress, &licensor.city,
          &licensor.region, &licensor.postalCode, &licensor.country})
        clean(*text);
}

void cleanStructure(IPTCLocation& location)
{
    clean(location.city);
    clean(location.countryCode);
    clean(location.countryName);
    clean(location.provinceState);
    clean(location.sublocation);
    clean(location.worldRegion);
    clean(location.locationId);
    clean(location.locationIds);
    clean(location.locationName);
}

void cleanStructure(ArtworkOrObject& artwork)
{
    clean(artwork.title);
    clean(artwork.creator);
    clean(artwork.source);
    clean(artwork.sourceInventoryNumber);
    clean(artwork.sourceInventoryUrl);
    clean(artwork.copyrightNotice);
    clean(artwork.dateCreated);
    clean(artwork.circaDateCreated);
    clean(artwork.physicalDescription);
    clean(artwork.contentDescription);
    clean(artwork.contributionDescription);
    clean(artwork.creatorIds);
    clean(artwork.currentCopyrightOwnerId);
    clean(artwork.currentCopyrightOwnerName);
    clean(artwork.currentLicensorId);
    clean(artwork.currentLicensorName);
    clean(artwork.stylePeriod);
}

// Defined below the list rule, which they use themselves.
void cleanStructure(PersonDetails& person);
void cleanStructure(ImageRegion& region);

// Structure-list rule: every element cleaned, none removed (an emptied
// element keeps its place), an empty list stays empty.
template <typename Structure> void clean(std::optional<std::vector<Structure>>& list)
{
    if (!list)
        return;
    for (Structure& element : *list)
        cleanStructure(element);
}

void cleanStructure(PersonDetails& person)
{
    clean(person.name);
    clean(person.identifiers);
    clean(person.description);
    clean(person.characteristics);
}

void cleanStructure(ImageRegion& region)
{
    clean(region.name);
    clean(region.organizationNames);
    clean(region.personNames);
    if (region.regionBoundary) {
        // The boundary stays present; its numbers and vertices are kept.
        clean(region.regionBoundary->shape);
        clean(region.regionBoundary->unit);
    }
    clean(region.contentTypes);
    clean(region.roles);
    clean(region.regionId);
}

} // namespace

QString trimTrailingWhitespace(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isTrailingWhitespace(text.at(end - 1)))
        --end;
    return end == text.size() ? text : text.first(end);
}

void normalize(IPTCCore& core)
{
    clean(core.altTextAccessibility);
    clean(core.extendedDescriptionAccessibility);
    clean(core.headline);
    clean(core.description);
    clean(core.title);
    clean(core.keywords);
    clean(core.intellectualGenre);
    clean(core.category);
    clean(core.sceneCodes);
    clean(core.subjectCodes);
    clean(core.city);
    clean(core.provinceState);
    clean(core.country);
    clean(core.countryCode);
    clean(core.sublocation);
    clean(core.copyrightNotice);
    clean(core.creditLine);
    clean(core.usageTerms);
    clean(core.source);
    clean(core.creatorNames);
    clean(core.creatorJobTitle);
    if (ContactInfo* contact = core.creatorContactInfo ? &*core.creatorContactInfo : nullptr) {
        // The contact structure stays present even when every text goes.
        for (auto* text : {&contact->address, &contact->city, &contact->country, &contact->emailWork,
                           &contact->phoneWork, &contact->postalCode, &contact->region, &contact->webUrl})
            clean(*text);
    }
    clean(core.descriptionWriter);
    clean(core.jobId);
    clean(core.instructions);
}

void normalize(IPTCExtension& extension)
{
    clean(extension.aiPromptInformation);
    clean(extension.aiPromptWriterName);
    clean(extension.aiSystemUsed);
    clean(extension.aiSystemVersionUsed);
    clean(extension.additionalModelInfo);
    clean(extension.artworkOrObjects);
    clean(extension.aboutCvTerms);
    clean(extension.genres);
    clean(extension.imageRegions);
    clean(extension.eventName);
    clean(extension.eventIds);
    clean(extension.personNames);
    clean(extension.personsWithDetails);
    clean(extension.modelReleaseIds);
    clean(extension.organizationNames);
    clean(extension.organizationCodes);
    clean(extension.products);
    clean(extension.propertyReleaseIds);
    clean(extension.locationsCreated);
    clean(extension.locationsShown);
    clean(extension.copyrightOwners);
    clean(extension.imageCreators);
    clean(extension.imageCreatorImageId);
    clean(extension.imageSuppliers);
    clean(extension.imageSupplierImageId);
    clean(extension.licensors);
    clean(extension.otherConstraints);
    clean(extension.contributors);
    clean(extension.digitalImageGuid);
    clean(extension.registryEntries);
    clean(extension.webStatementOfRights);
    clean(extension.embeddedEncodedRightsExpressions);
    clean(extension.linkedEncodedRightsExpressions);
}

} // namespace kestrum
