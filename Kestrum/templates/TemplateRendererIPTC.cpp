#include "Kestrum/templates/TemplateRenderer.h"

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

template <typename E> std::optional<QString> displayText(const std::optional<E>& value, QString (*text)(E))
{
    if (!value)
        return std::nullopt;
    return text(*value);
}

template <typename E> QString releaseStatusText(E status)
{
    switch (status) {
    case E::none:
        return QStringLiteral("None");
    case E::notApplicable:
        return QStringLiteral("Not Applicable");
    case E::unlimited:
        return QStringLiteral("Unlimited");
    case E::limited:
        return QStringLiteral("Limited");
    }
    return {};
}

QString dataMiningText(DataMiningPermission permission)
{
    switch (permission) {
    case DataMiningPermission::prohibited:
        return QStringLiteral("Prohibited");
    case DataMiningPermission::prohibitedExceptSearchEngineIndexing:
        return QStringLiteral("Prohibited (except search indexing)");
    case DataMiningPermission::prohibitedAiMlTraining:
        return QStringLiteral("Prohibited (AI/ML training)");
    case DataMiningPermission::prohibitedGenerativeAiMlTraining:
        return QStringLiteral("Prohibited (generative AI/ML)");
    case DataMiningPermission::notProhibited:
        return QStringLiteral("Not Prohibited");
    }
    return {};
}

QString minorModelAgeText(MinorModelAgeDisclosure value)
{
    return displayName(value);
}

QString digitalSourceTypeText(DigitalSourceType value)
{
    return displayName(value);
}

std::optional<QString> number(const std::optional<qint64>& value)
{
    if (!value)
        return std::nullopt;
    return QString::number(*value);
}

} // namespace

void TemplateRenderer::addIPTCVariables(TemplateVariableMap& map, const XMPPayload& payload,
                                        const std::optional<QDateTime>& captureDate) const
{
    const IPTCCore& core = payload.iptcCore;
    const IPTCExtension& ext = payload.iptcExtension;
    const auto set = [&map](const char* name, const std::optional<QString>& value) {
        setTemplateVariable(map, QLatin1String(name), value);
    };
    const auto contact = [&core](std::optional<QString> ContactInfo::*member) -> std::optional<QString> {
        if (!core.creatorContactInfo)
            return std::nullopt;
        return (*core.creatorContactInfo).*member;
    };

    set("IPTC.Title", defaultText(core.title));
    set("IPTC.Headline", core.headline);
    set("IPTC.Caption", defaultText(core.description));
    set("IPTC.Keywords", joined(core.keywords));
    set("IPTC.AltText", defaultText(core.altTextAccessibility));
    set("IPTC.ExtendedDescription", defaultText(core.extendedDescriptionAccessibility));
    set("IPTC.IntellectualGenre", core.intellectualGenre);
    set("IPTC.Category", core.category);
    set("IPTC.SceneCodes", joined(core.sceneCodes));
    set("IPTC.SubjectCodes", joined(core.subjectCodes));
    set("IPTC.Creator", core.creatorNames && !core.creatorNames->empty()
                            ? std::optional<QString>(core.creatorNames->front())
                            : std::nullopt);
    set("IPTC.CreatorJobTitle", core.creatorJobTitle);
    set("IPTC.Copyright", defaultText(core.copyrightNotice));
    set("IPTC.ContactEmail", contact(&ContactInfo::emailWork));
    set("IPTC.ContactPhone", contact(&ContactInfo::phoneWork));
    set("IPTC.ContactWebsite", contact(&ContactInfo::webUrl));
    set("IPTC.ContactAddress", contact(&ContactInfo::address));
    set("IPTC.ContactCity", contact(&ContactInfo::city));
    set("IPTC.ContactCountry", contact(&ContactInfo::country));
    set("IPTC.ContactPostalCode", contact(&ContactInfo::postalCode));
    set("IPTC.ContactRegion", contact(&ContactInfo::region));
    set("IPTC.Sublocation", core.sublocation);
    set("IPTC.City", core.city);
    set("IPTC.ProvinceState", core.provinceState);
    set("IPTC.Country", core.country);
    set("IPTC.CountryCode", core.countryCode);
    set("TakenCity", core.city);
    set("TakenState", core.provinceState);
    set("TakenCountry", core.country);
    set("TakenCountryCode", core.countryCode);
    {
        QStringList parts;
        for (const auto* field : {&core.sublocation, &core.city, &core.provinceState, &core.country}) {
            if (*field && !(*field)->isEmpty())
                parts << **field;
        }
        set("TakenLocation", parts.isEmpty() ? std::nullopt : std::optional<QString>(parts.join(listSeparator)));
    }
    set("IPTC.CreditLine", core.creditLine);
    set("IPTC.Source", core.source);
    set("IPTC.UsageTerms", defaultText(core.usageTerms));
    set("IPTC.Instructions", core.instructions);
    set("IPTC.JobId", core.jobId);
    set("IPTC.DescriptionWriter", core.descriptionWriter);

    const std::optional<QDateTime> iptcDate = core.dateCreated ? core.dateCreated : captureDate;
    if (iptcDate) {
        addDateVariables(map, QStringLiteral("IPTC."), *iptcDate, std::nullopt);
        set("IPTC.DateCreated", map.contains(QStringLiteral("IPTC.FullDate"))
                                    ? std::optional<QString>(map.value(QStringLiteral("IPTC.FullDate")))
                                    : std::nullopt);
    }

    const auto termName = [](const CVTerm& term) { return defaultText(term.cvTermName); };
    set("IPTC.Genres", joinedMembers(ext.genres, termName));
    const auto location = [](const IPTCLocation& l) -> std::optional<QString> {
        const QString text = locationText(l);
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    set("IPTC.LocationsCreated", joinedMembers(ext.locationsCreated, location));
    set("IPTC.LocationsShown", joinedMembers(ext.locationsShown, location));
    set("IPTC.PersonNames", joined(ext.personNames));
    set("IPTC.PersonsWithDetails",
        joinedMembers(ext.personsWithDetails, [](const PersonDetails& p) { return defaultText(p.name); }));
    set("IPTC.OrganizationNames", joined(ext.organizationNames));
    set("IPTC.OrganizationCodes", joined(ext.organizationCodes));
    set("IPTC.EventName", defaultText(ext.eventName));
    set("IPTC.EventIds", joined(ext.eventIds));
    set("IPTC.WebStatementOfRights", ext.webStatementOfRights);
    set("IPTC.DataMining", displayText(ext.dataMining, &dataMiningText));
    const auto entityName = [](const Entity& e) { return e.name; };
    const auto entityIdentifier = [](const Entity& e) { return e.identifier; };
    set("IPTC.CopyrightOwners", joinedMembers(ext.copyrightOwners, entityName));
    set("IPTC.Licensors", joinedMembers(ext.licensors, [](const Licensor& l) { return l.name; }));
    set("IPTC.ImageSuppliers", joinedMembers(ext.imageSuppliers, entityName));
    set("IPTC.ImageSupplierIds", joinedMembers(ext.imageSuppliers, entityIdentifier));
    set("IPTC.ImageSupplierImageId", ext.imageSupplierImageId);
    set("IPTC.ImageCreators", joinedMembers(ext.imageCreators, entityName));
    set("IPTC.ImageCreatorIds", joinedMembers(ext.imageCreators, entityIdentifier));
    set("IPTC.ImageCreatorImageId", ext.imageCreatorImageId);
    set("IPTC.Contributors",
        joinedMembers(ext.contributors, [](const EntityWithRole& c) { return defaultText(c.name); }));
    set("IPTC.OtherConstraints", defaultText(ext.otherConstraints));
    set("IPTC.DigitalImageGUID", ext.digitalImageGuid);
    set("IPTC.ModelReleaseStatus", displayText(ext.modelReleaseStatus, &releaseStatusText<ModelReleaseStatus>));
    set("IPTC.ModelReleaseIds", joined(ext.modelReleaseIds));
    set("IPTC.PropertyReleaseStatus",
        displayText(ext.propertyReleaseStatus, &releaseStatusText<PropertyReleaseStatus>));
    set("IPTC.PropertyReleaseIds", joined(ext.propertyReleaseIds));
    {
        std::optional<QString> ages;
        if (ext.modelAges) {
            QStringList parts;
            for (const qint64 age : *ext.modelAges)
                parts << QString::number(age);
            ages = parts.join(listSeparator);
        }
        set("IPTC.ModelAges", ages);
    }
    set("IPTC.MinorModelAgeDisclosure", displayText(ext.minorModelAgeDisclosure, &minorModelAgeText));
    set("IPTC.AdditionalModelInfo", ext.additionalModelInfo);
    set("IPTC.Products", joinedMembers(ext.products, [](const Product& p) { return defaultText(p.name); }));
    set("IPTC.ArtworkOrObjects",
        joinedMembers(ext.artworkOrObjects, [](const ArtworkOrObject& a) { return defaultText(a.title); }));
    set("IPTC.AboutCvTerms", joinedMembers(ext.aboutCvTerms, termName));
    set("IPTC.RegistryEntries", joinedMembers(ext.registryEntries, [](const RegistryEntry& r) { return r.itemId; }));
    set("IPTC.MaxAvailableWidth", number(ext.maxAvailableWidth));
    set("IPTC.MaxAvailableHeight", number(ext.maxAvailableHeight));
    set("IPTC.DigitalSourceType", displayText(ext.digitalSourceType, &digitalSourceTypeText));
    set("IPTC.AISystemUsed", ext.aiSystemUsed);
    set("IPTC.AISystemVersionUsed", ext.aiSystemVersionUsed);
    set("IPTC.AIPromptWriterName", ext.aiPromptWriterName);
    set("IPTC.AIPromptInformation", ext.aiPromptInformation);
}

} // namespace kestrum
