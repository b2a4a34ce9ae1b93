#include "Kestrum/templates/TemplateRenderer.h"

#include "Kestrum/metadata/IPTCVocabularies.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <QStringList>

namespace kestrum {

namespace {

const QString listSeparator = QStringLiteral(", ");

std::optional<QString> defaultText(const std::optional<AltLang>& value)
{
    if (!value)
        return std::nullopt;
    return value->defaultValue;
}

std::optional<QString> joined(const std::optional<std::vector<QString>>& list)
{
    if (!list)
        return std::nullopt;
    return QStringList(list->begin(), list->end()).join(listSeparator);
}

// One member of each element, elements without it skipped.
template <typename T, typename Member>
std::optional<QString> joinedMembers(const std::optional<std::vector<T>>& list, Member member)
{
    if (!list)
        return std::nullopt;
    QStringList parts;
    for (const T& element : *list) {
        if (const std::optional<QString> text = member(element))
            parts << *text;
    }
    return parts.join(listSeparator);
}

// The vocabulary term's display name.
template <typename E> std::optional<QString> displayText(const std::optional<E>& value)
{
    if (!value)
        return std::nullopt;
    return displayName(*value);
}

std::optional<QString> optionalIntegerText(const std::optional<qint64>& value)
{
    if (!value)
        return std::nullopt;
    return QString::number(*value);
}

} // namespace

void TemplateRenderer::addIPTCVariables(TemplateVariableMap& map, const XMPPayload& payload,
                                        const std::optional<QDateTime>& captureDate) const
{
    addIPTCVariables(map, payload, captureDate, false);
}

void TemplateRenderer::addIPTCVariables(TemplateVariableMap& map, const XMPPayload& payload,
                                        const std::optional<QDateTime>& captureDate, bool mapHoldsCaptureFamily) const
{
    const IPTCCore& core = payload.iptcCore;
    const IPTCExtension& ext = payload.iptcExtension;
    const auto set = [&map](const QString& name, const std::optional<QString>& value) {
        setTemplateVariable(map, name, value);
    };
    const auto contact = [&core](std::optional<QString> ContactInfo::*member) -> std::optional<QString> {
        if (!core.creatorContactInfo)
            return std::nullopt;
        return (*core.creatorContactInfo).*member;
    };

    set(QStringLiteral("IPTC.Title"), defaultText(core.title));
    set(QStringLiteral("IPTC.Headline"), core.headline);
    set(QStringLiteral("IPTC.Caption"), defaultText(core.description));
    set(QStringLiteral("IPTC.Keywords"), joined(core.keywords));
    set(QStringLiteral("IPTC.AltText"), defaultText(core.altTextAccessibility));
    set(QStringLiteral("IPTC.ExtendedDescription"), defaultText(core.extendedDescriptionAccessibility));
    set(QStringLiteral("IPTC.IntellectualGenre"), core.intellectualGenre);
    set(QStringLiteral("IPTC.Category"), core.category);
    set(QStringLiteral("IPTC.SceneCodes"), joined(core.sceneCodes));
    set(QStringLiteral("IPTC.SubjectCodes"), joined(core.subjectCodes));
    set(QStringLiteral("IPTC.Creator"), core.creatorNames && !core.creatorNames->empty()
                                            ? std::optional<QString>(core.creatorNames->front())
                                            : std::nullopt);
    set(QStringLiteral("IPTC.CreatorJobTitle"), core.creatorJobTitle);
    set(QStringLiteral("IPTC.Copyright"), defaultText(core.copyrightNotice));
    set(QStringLiteral("IPTC.ContactEmail"), contact(&ContactInfo::emailWork));
    set(QStringLiteral("IPTC.ContactPhone"), contact(&ContactInfo::phoneWork));
    set(QStringLiteral("IPTC.ContactWebsite"), contact(&ContactInfo::webUrl));
    set(QStringLiteral("IPTC.ContactAddress"), contact(&ContactInfo::address));
    set(QStringLiteral("IPTC.ContactCity"), contact(&ContactInfo::city));
    set(QStringLiteral("IPTC.ContactCountry"), contact(&ContactInfo::country));
    set(QStringLiteral("IPTC.ContactPostalCode"), contact(&ContactInfo::postalCode));
    set(QStringLiteral("IPTC.ContactRegion"), contact(&ContactInfo::region));
    set(QStringLiteral("IPTC.Sublocation"), core.sublocation);
    set(QStringLiteral("IPTC.City"), core.city);
    set(QStringLiteral("IPTC.ProvinceState"), core.provinceState);
    set(QStringLiteral("IPTC.Country"), core.country);
    set(QStringLiteral("IPTC.CountryCode"), core.countryCode);
    set(QStringLiteral("TakenCity"), core.city);
    set(QStringLiteral("TakenState"), core.provinceState);
    set(QStringLiteral("TakenCountry"), core.country);
    set(QStringLiteral("TakenCountryCode"), core.countryCode);
    {
        QStringList parts;
        for (const auto* field : {&core.sublocation, &core.city, &core.provinceState, &core.country}) {
            if (*field && !(*field)->isEmpty())
                parts << **field;
        }
        set(QStringLiteral("TakenLocation"),
            parts.isEmpty() ? std::nullopt : std::optional<QString>(parts.join(listSeparator)));
    }
    set(QStringLiteral("IPTC.CreditLine"), core.creditLine);
    set(QStringLiteral("IPTC.Source"), core.source);
    set(QStringLiteral("IPTC.UsageTerms"), defaultText(core.usageTerms));
    set(QStringLiteral("IPTC.Instructions"), core.instructions);
    set(QStringLiteral("IPTC.JobId"), core.jobId);
    set(QStringLiteral("IPTC.DescriptionWriter"), core.descriptionWriter);

    const std::optional<QDateTime> iptcDate = core.dateCreated ? core.dateCreated : captureDate;
    if (iptcDate) {
        const bool sameAsCapture = mapHoldsCaptureFamily && captureDate && *iptcDate == *captureDate;
        if (!sameAsCapture || !copyDateFamilyAsIPTC(map))
            addDateVariables(map, QStringLiteral("IPTC."), *iptcDate, std::nullopt);
        set(QStringLiteral("IPTC.DateCreated"), map.contains(QStringLiteral("IPTC.FullDate"))
                                                    ? std::optional<QString>(map.value(QStringLiteral("IPTC.FullDate")))
                                                    : std::nullopt);
    }

    const auto termName = [](const CVTerm& term) { return defaultText(term.cvTermName); };
    set(QStringLiteral("IPTC.Genres"), joinedMembers(ext.genres, termName));
    const auto location = [](const IPTCLocation& l) -> std::optional<QString> {
        const QString text = locationText(l);
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    set(QStringLiteral("IPTC.LocationsCreated"), joinedMembers(ext.locationsCreated, location));
    set(QStringLiteral("IPTC.LocationsShown"), joinedMembers(ext.locationsShown, location));
    set(QStringLiteral("IPTC.PersonNames"), joined(ext.personNames));
    set(QStringLiteral("IPTC.PersonsWithDetails"),
        joinedMembers(ext.personsWithDetails, [](const PersonDetails& p) { return defaultText(p.name); }));
    set(QStringLiteral("IPTC.OrganizationNames"), joined(ext.organizationNames));
    set(QStringLiteral("IPTC.OrganizationCodes"), joined(ext.organizationCodes));
    set(QStringLiteral("IPTC.EventName"), defaultText(ext.eventName));
    set(QStringLiteral("IPTC.EventIds"), joined(ext.eventIds));
    set(QStringLiteral("IPTC.WebStatementOfRights"), ext.webStatementOfRights);
    set(QStringLiteral("IPTC.DataMining"), displayText(ext.dataMining));
    const auto entityName = [](const Entity& e) { return e.name; };
    const auto entityIdentifier = [](const Entity& e) { return e.identifier; };
    set(QStringLiteral("IPTC.CopyrightOwners"), joinedMembers(ext.copyrightOwners, entityName));
    set(QStringLiteral("IPTC.Licensors"), joinedMembers(ext.licensors, [](const Licensor& l) { return l.name; }));
    set(QStringLiteral("IPTC.ImageSuppliers"), joinedMembers(ext.imageSuppliers, entityName));
    set(QStringLiteral("IPTC.ImageSupplierIds"), joinedMembers(ext.imageSuppliers, entityIdentifier));
    set(QStringLiteral("IPTC.ImageSupplierImageId"), ext.imageSupplierImageId);
    set(QStringLiteral("IPTC.ImageCreators"), joinedMembers(ext.imageCreators, entityName));
    set(QStringLiteral("IPTC.ImageCreatorIds"), joinedMembers(ext.imageCreators, entityIdentifier));
    set(QStringLiteral("IPTC.ImageCreatorImageId"), ext.imageCreatorImageId);
    set(QStringLiteral("IPTC.Contributors"),
        joinedMembers(ext.contributors, [](const EntityWithRole& c) { return defaultText(c.name); }));
    set(QStringLiteral("IPTC.OtherConstraints"), defaultText(ext.otherConstraints));
    set(QStringLiteral("IPTC.DigitalImageGUID"), ext.digitalImageGuid);
    set(QStringLiteral("IPTC.ModelReleaseStatus"), displayText(ext.modelReleaseStatus));
    set(QStringLiteral("IPTC.ModelReleaseIds"), joined(ext.modelReleaseIds));
    set(QStringLiteral("IPTC.PropertyReleaseStatus"), displayText(ext.propertyReleaseStatus));
    set(QStringLiteral("IPTC.PropertyReleaseIds"), joined(ext.propertyReleaseIds));
    {
        std::optional<QString> ages;
        if (ext.modelAges) {
            QStringList parts;
            for (const qint64 age : *ext.modelAges)
                parts << QString::number(age);
            ages = parts.join(listSeparator);
        }
        set(QStringLiteral("IPTC.ModelAges"), ages);
    }
    set(QStringLiteral("IPTC.MinorModelAgeDisclosure"), displayText(ext.minorModelAgeDisclosure));
    set(QStringLiteral("IPTC.AdditionalModelInfo"), ext.additionalModelInfo);
    set(QStringLiteral("IPTC.Products"),
        joinedMembers(ext.products, [](const Product& p) { return defaultText(p.name); }));
    set(QStringLiteral("IPTC.ArtworkOrObjects"),
        joinedMembers(ext.artworkOrObjects, [](const ArtworkOrObject& a) { return defaultText(a.title); }));
    set(QStringLiteral("IPTC.AboutCvTerms"), joinedMembers(ext.aboutCvTerms, termName));
    set(QStringLiteral("IPTC.RegistryEntries"),
        joinedMembers(ext.registryEntries, [](const RegistryEntry& r) { return r.itemId; }));
    set(QStringLiteral("IPTC.MaxAvailableWidth"), optionalIntegerText(ext.maxAvailableWidth));
    set(QStringLiteral("IPTC.MaxAvailableHeight"), optionalIntegerText(ext.maxAvailableHeight));
    set(QStringLiteral("IPTC.DigitalSourceType"), displayText(ext.digitalSourceType));
    set(QStringLiteral("IPTC.AISystemUsed"), ext.aiSystemUsed);
    set(QStringLiteral("IPTC.AISystemVersionUsed"), ext.aiSystemVersionUsed);
    set(QStringLiteral("IPTC.AIPromptWriterName"), ext.aiPromptWriterName);
    set(QStringLiteral("IPTC.AIPromptInformation"), ext.aiPromptInformation);
}

} // namespace kestrum
