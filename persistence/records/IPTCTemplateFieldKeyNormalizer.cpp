#include "persistence/records/IPTCTemplateFieldKeyNormalizer.h"

#include <QHash>
#include <QSet>

#include <nlohmann/json.hpp>

namespace vantrel::persistence::IPTCTemplateFieldKeyNormalizer {

namespace {

// Legacy key -> current keys; built once, read-only afterwards.
const QHash<QString, QStringList>& fieldKeyAliases()
{
    static const QHash<QString, QStringList> aliases{
        {QStringLiteral("location"),
         {QStringLiteral("sublocation"), QStringLiteral("city"), QStringLiteral("provinceState"),
          QStringLiteral("country"), QStringLiteral("countryCode")}},
        {QStringLiteral("Location"),
         {QStringLiteral("sublocation"), QStringLiteral("city"), QStringLiteral("provinceState"),
          QStringLiteral("country"), QStringLiteral("countryCode")}},
        {QStringLiteral("contact"),
         {QStringLiteral("contactEmail"), QStringLiteral("contactPhone"), QStringLiteral("contactWebsite"),
          QStringLiteral("contactAddress"), QStringLiteral("contactCity"), QStringLiteral("contactState"),
          QStringLiteral("contactPostalCode"), QStringLiteral("contactCountry")}},
        {QStringLiteral("Contact"),
         {QStringLiteral("contactEmail"), QStringLiteral("contactPhone"), QStringLiteral("contactWebsite"),
          QStringLiteral("contactAddress"), QStringLiteral("contactCity"), QStringLiteral("contactState"),
          QStringLiteral("contactPostalCode"), QStringLiteral("contactCountry")}},
        {QStringLiteral("Title"), {QStringLiteral("title")}},
        {QStringLiteral("Caption"), {QStringLiteral("caption")}},
        {QStringLiteral("Headline"), {QStringLiteral("headline")}},
        {QStringLiteral("Keywords"), {QStringLiteral("keywords")}},
        {QStringLiteral("Alt Text"), {QStringLiteral("altText")}},
        {QStringLiteral("Extended Desc."), {QStringLiteral("extendedDescription")}},
        {QStringLiteral("Extended Description"), {QStringLiteral("extendedDescription")}},
        {QStringLiteral("Genres"), {QStringLiteral("genres")}},
        {QStringLiteral("Intellectual Genre"), {QStringLiteral("intellectualGenre")}},
        {QStringLiteral("IPTC Scene"), {QStringLiteral("sceneCodes")}},
        {QStringLiteral("IPTC Scene Codes"), {QStringLiteral("sceneCodes")}},
        {QStringLiteral("IPTC Subject Code"), {QStringLiteral("subjectCodes")}},
        {QStringLiteral("IPTC Subject Codes"), {QStringLiteral("subjectCodes")}},
        {QStringLiteral("Products"), {QStringLiteral("products")}},
        {QStringLiteral("Artwork/Objects"), {QStringLiteral("artworkOrObjects")}},
        {QStringLiteral("CV Terms"), {QStringLiteral("aboutCvTerms")}},
        {QStringLiteral("Creator"), {QStringLiteral("creator")}},
        {QStringLiteral("Job Title"), {QStringLiteral("creatorJobTitle")}},
        {QStringLiteral("People"), {QStringLiteral("personNames")}},
        {QStringLiteral("People (Detailed)"), {QStringLiteral("personsWithDetails")}},
        {QStringLiteral("Sublocation"), {QStringLiteral("sublocation")}},
        {QStringLiteral("City"), {QStringLiteral("city")}},
        {QStringLiteral("State/Province"), {QStringLiteral("provinceState")}},
        {QStringLiteral("State / Province"), {QStringLiteral("provinceState")}},
        {QStringLiteral("Country"), {QStringLiteral("country")}},
        {QStringLiteral("Country Code"), {QStringLiteral("countryCode")}},
        {QStringLiteral("Locations Created"), {QStringLiteral("locationsCreated")}},
        {QStringLiteral("Locations Shown"), {QStringLiteral("locationsShown")}},
        {QStringLiteral("Organizations"), {QStringLiteral("organizationNames")}},
        {QStringLiteral("Organization Names"), {QStringLiteral("organizationNames")}},
        {QStringLiteral("Org Codes"), {QStringLiteral("organizationCodes")}},
        {QStringLiteral("Organization Codes"), {QStringLiteral("organizationCodes")}},
        {QStringLiteral("Event"), {QStringLiteral("eventName")}},
        {QStringLiteral("Event Name"), {QStringLiteral("eventName")}},
        {QStringLiteral("Event IDs"), {QStringLiteral("eventIds")}},
        {QStringLiteral("Contributors"), {QStringLiteral("contributors")}},
        {QStringLiteral("Copyright"), {QStringLiteral("copyright")}},
        {QStringLiteral("Copyright Status"), {QStringLiteral("copyrightStatus")}},
        {QStringLiteral("Credit Line"), {QStringLiteral("creditLine")}},
        {QStringLiteral("Source"), {QStringLiteral("source")}},
        {QStringLiteral("Usage Terms"), {QStringLiteral("usageTerms")}},
        {QStringLiteral("Rights URL"), {QStringLiteral("rightsURL")}},
        {QStringLiteral("Data Mining"), {QStringLiteral("dataMining")}},
        {QStringLiteral("Copyright Owners"), {QStringLiteral("copyrightOwners")}},
        {QStringLiteral("Licensors"), {QStringLiteral("licensors")}},
        {QStringLiteral("Model Release"), {QStringLiteral("modelReleaseStatus")}},
        {QStringLiteral("Model Release IDs"), {QStringLiteral("modelReleaseIds")}},
        {QStringLiteral("Model Ages"), {QStringLiteral("modelAges")}},
        {QStringLiteral("Minor Age"), {QStringLiteral("minorModelAge")}},
        {QStringLiteral("Minor Age Disclosure"), {QStringLiteral("minorModelAge")}},
        {QStringLiteral("Model Info"), {QStringLiteral("additionalModelInfo")}},
        {QStringLiteral("Additional Model Info"), {QStringLiteral("additionalModelInfo")}},
        {QStringLiteral("Property Release"), {QStringLiteral("propertyReleaseStatus")}},
        {QStringLiteral("Property Release IDs"), {QStringLiteral("propertyReleaseIds")}},
        {QStringLiteral("Image Suppliers"), {QStringLiteral("imageSuppliers")}},
        {QStringLiteral("Supplier Image ID"), {QStringLiteral("imageSupplierImageId")}},
        {QStringLiteral("Image Creators"), {QStringLiteral("imageCreators")}},
        {QStringLiteral("Creator Image ID"), {QStringLiteral("imageCreatorImageId")}},
        {QStringLiteral("creatorImageId"), {QStringLiteral("imageCreatorImageId")}},
        {QStringLiteral("Other Constraints"), {QStringLiteral("otherConstraints")}},
        {QStringLiteral("Email"), {QStringLiteral("contactEmail")}},
        {QStringLiteral("Phone"), {QStringLiteral("contactPhone")}},
        {QStringLiteral("Website"), {QStringLiteral("contactWebsite")}},
        {QStringLiteral("Address"), {QStringLiteral("contactAddress")}},
        {QStringLiteral("Contact City"), {QStringLiteral("contactCity")}},
        {QStringLiteral("Region"), {QStringLiteral("contactState")}},
        {QStringLiteral("State"), {QStringLiteral("contactState")}},
        {QStringLiteral("Contact State"), {QStringLiteral("contactState")}},
        {QStringLiteral("Postal Code"), {QStringLiteral("contactPostalCode")}},
        {QStringLiteral("Contact Country"), {QStringLiteral("contactCountry")}},
        {QStringLiteral("Instructions"), {QStringLiteral("instructions")}},
        {QStringLiteral("Job ID"), {QStringLiteral("jobId")}},
        {QStringLiteral("Caption By"), {QStringLiteral("descriptionWriter")}},
        {QStringLiteral("Caption Writer"), {QStringLiteral("descriptionWriter")}},
        {QStringLiteral("Date Created"), {QStringLiteral("dateCreated")}},
        {QStringLiteral("Content Created"), {QStringLiteral("dateCreated")}},
        {QStringLiteral("Digital Image GUID"), {QStringLiteral("digitalImageGuid")}},
        {QStringLiteral("Max Width"), {QStringLiteral("maxAvailableWidth")}},
        {QStringLiteral("Max Available Width"), {QStringLiteral("maxAvailableWidth")}},
        {QStringLiteral("Max Height"), {QStringLiteral("maxAvailableHeight")}},
        {QStringLiteral("Max Available Height"), {QStringLiteral("maxAvailableHeight")}},
        {QStringLiteral("Registry Entries"), {QStringLiteral("registryEntries")}},
        {QStringLiteral("Source Type"), {QStringLiteral("digitalSourceType")}},
        {QStringLiteral("Digital Source Type"), {QStringLiteral("digitalSourceType")}},
        {QStringLiteral("AI System"), {QStringLiteral("aiSystem")}},
        {QStringLiteral("AI Version"), {QStringLiteral("aiVersion")}},
        {QStringLiteral("Prompt Writer"), {QStringLiteral("promptWriter")}},
        {QStringLiteral("Prompt"), {QStringLiteral("promptInfo")}},
        {QStringLiteral("AI Prompt"), {QStringLiteral("promptInfo")}},
    };
    return aliases;
}

QStringList fieldKeyTargets(const QString& trimmedKey)
{
    const auto& aliases = fieldKeyAliases();
    const auto found = aliases.constFind(trimmedKey);
    return found == aliases.constEnd() ? QStringList{trimmedKey} : *found;
}

std::optional<nlohmann::json> parseFieldKeyJson(const QByteArray& data)
{
    nlohmann::json parsed = nlohmann::json::parse(data.constBegin(), data.constEnd(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

} // namespace

QStringList decodeEnabledFieldKeys(const QByteArray& data)
{
    const auto parsed = parseFieldKeyJson(data);
    if (!parsed || !parsed->is_array())
        return {};
    QStringList keys;
    for (const auto& element : *parsed) {
        if (!element.is_string())
            return {};
        keys << QString::fromStdString(element.get<std::string>());
    }
    return normalizeFieldKeys(keys);
}

QStringList normalizeFieldKeys(const QStringList& keys)
{
    QStringList result;
    QSet<QString> taken;
    for (const QString& key : keys) {
        const QString trimmed = key.trimmed();
        if (trimmed.isEmpty())
            continue;
        for (const QString& target : fieldKeyTargets(trimmed)) {
            if (!taken.contains(target)) {
                taken.insert(target);
                result << target;
            }
        }
    }
    return result;
}

QMap<QString, QString> decodeMergeModes(const QByteArray& data)
{
    const auto parsed = parseFieldKeyJson(data);
    if (!parsed || !parsed->is_object())
        return {};
    QMap<QString, QString> modes;
    for (const auto& [key, value] : parsed->items()) {
        if (!value.is_string())
            return {};
        modes.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    return normalizeMergeModes(modes);
}

QMap<QString, QString> normalizeMergeModes(const QMap<QString, QString>& modes)
{
    QMap<QString, QString> result;
    for (auto entry = modes.constBegin(); entry != modes.constEnd(); ++entry) {
        const QString trimmed = entry.key().trimmed();
        if (trimmed.isEmpty())
            continue;
        const QStringList targets = fieldKeyTargets(trimmed);
        if (targets.size() == 1)
            result.insert(targets.front(), entry.value());
    }
    return result;
}

} // namespace vantrel::persistence::IPTCTemplateFieldKeyNormalizer
