#include "Kestrum/xmp/XMPMetadataTemplate.h"

#include "Kestrum/core/Json.h"

#include <array>
#include <string_view>

namespace kestrum {

namespace {

bool hasNoText(const ContactInfo& info)
{
    return !info.address && !info.city && !info.country && !info.emailWork && !info.phoneWork && !info.postalCode &&
           !info.region && !info.webUrl;
}

// How one key moves its field(s) from the template's record into the result.
using KeyRule = void (*)(const XMPMetadataTemplate&, const QString& key, const XMPPayload& from, XMPPayload& into);

template <auto Block, auto Field>
void copyRule(const XMPMetadataTemplate&, const QString&, const XMPPayload& from, XMPPayload& into)
{
    (into.*Block).*Field = (from.*Block).*Field;
}

template <auto Field>
void textRule(const XMPMetadataTemplate& t, const QString& key, const XMPPayload& from, XMPPayload& into)
{
    into.iptcCore.*Field = t.mergeText(key, from.iptcCore.*Field, into.iptcCore.*Field);
}

template <auto Field>
void altLangRule(const XMPMetadataTemplate& t, const QString& key, const XMPPayload& from, XMPPayload& into)
{
    into.iptcCore.*Field = t.mergeLanguageAlternative(key, from.iptcCore.*Field, into.iptcCore.*Field);
}

template <auto Block, auto Field>
void listRule(const XMPMetadataTemplate& t, const QString& key, const XMPPayload& from, XMPPayload& into)
{
    (into.*Block).*Field = t.mergeList(key, (from.*Block).*Field, (into.*Block).*Field);
}

template <auto Field>
void contactFieldRule(const XMPMetadataTemplate&, const QString&, const XMPPayload& from, XMPPayload& into)
{
    into.iptcCore.creatorContactInfo = XMPMetadataTemplate::settingContactField(Field, from.iptcCore.creatorContactInfo,
                                                                                into.iptcCore.creatorContactInfo);
}

void contactRule(const XMPMetadataTemplate&, const QString&, const XMPPayload& from, XMPPayload& into)
{
    const auto& info = from.iptcCore.creatorContactInfo;
    into.iptcCore.creatorContactInfo = info && hasNoText(*info) ? std::nullopt : info;
}

void locationRule(const XMPMetadataTemplate&, const QString&, const XMPPayload& from, XMPPayload& into)
{
    into.iptcCore.city = from.iptcCore.city;
    into.iptcCore.provinceState = from.iptcCore.provinceState;
    into.iptcCore.country = from.iptcCore.country;
    into.iptcCore.countryCode = from.iptcCore.countryCode;
    into.iptcCore.sublocation = from.iptcCore.sublocation;
}

constexpr auto core = &XMPPayload::iptcCore;
constexpr auto ext = &XMPPayload::iptcExtension;

struct KeyEntry {
    std::string_view key;
    KeyRule rule;
};

// Every key a template can fill, in processing order: where keys overlap
// ("location" and the single location keys, "contact" and the single
// contact keys) the later one works on the result of the earlier.
constexpr std::array<KeyEntry, 74> keyRules{{
    {"title", altLangRule<&IPTCCore::title>},
    {"caption", altLangRule<&IPTCCore::description>},
    {"headline", textRule<&IPTCCore::headline>},
    {"keywords", listRule<core, &IPTCCore::keywords>},
    {"altText", copyRule<core, &IPTCCore::altTextAccessibility>},
    {"extendedDescription", copyRule<core, &IPTCCore::extendedDescriptionAccessibility>},
    {"genres", listRule<ext, &IPTCExtension::genres>},
    {"intellectualGenre", copyRule<core, &IPTCCore::intellectualGenre>},
    {"category", copyRule<core, &IPTCCore::category>},
    {"sceneCodes", listRule<core, &IPTCCore::sceneCodes>},
    {"subjectCodes", listRule<core, &IPTCCore::subjectCodes>},
    {"products", copyRule<ext, &IPTCExtension::products>},
    {"artworkOrObjects", copyRule<ext, &IPTCExtension::artworkOrObjects>},
    {"aboutCvTerms", copyRule<ext, &IPTCExtension::aboutCvTerms>},
    {"creator", copyRule<core, &IPTCCore::creatorNames>},
    {"creatorJobTitle", copyRule<core, &IPTCCore::creatorJobTitle>},
    {"contact", contactRule},
    {"contactEmail", contactFieldRule<&ContactInfo::emailWork>},
    {"contactPhone", contactFieldRule<&ContactInfo::phoneWork>},
    {"contactWebsite", contactFieldRule<&ContactInfo::webUrl>},
    {"contactAddress", contactFieldRule<&ContactInfo::address>},
    {"contactCity", contactFieldRule<&ContactInfo::city>},
    {"contactState", contactFieldRule<&ContactInfo::region>},
    {"contactPostalCode", contactFieldRule<&ContactInfo::postalCode>},
    {"contactCountry", contactFieldRule<&ContactInfo::country>},
    {"copyright", altLangRule<&IPTCCore::copyrightNotice>},
    {"copyrightStatus", copyRule<core, &IPTCCore::copyrightStatus>},
    {"creditLine", textRule<&IPTCCore::creditLine>},
    {"source", copyRule<core, &IPTCCore::source>},
    {"usageTerms", altLangRule<&IPTCCore::usageTerms>},
    {"rightsURL", copyRule<ext, &IPTCExtension::webStatementOfRights>},
    {"dataMining", copyRule<ext, &IPTCExtension::dataMining>},
    {"copyrightOwners", listRule<ext, &IPTCExtension::copyrightOwners>},
    {"licensors", listRule<ext, &IPTCExtension::licensors>},
    {"modelReleaseStatus", copyRule<ext, &IPTCExtension::modelReleaseStatus>},
    {"modelReleaseIds", listRule<ext, &IPTCExtension::modelReleaseIds>},
    {"modelAges", listRule<ext, &IPTCExtension::modelAges>},
    {"minorModelAge", copyRule<ext, &IPTCExtension::minorModelAgeDisclosure>},
    {"propertyReleaseStatus", copyRule<ext, &IPTCExtension::propertyReleaseStatus>},
    {"propertyReleaseIds", listRule<ext, &IPTCExtension::propertyReleaseIds>},
    {"additionalModelInfo", copyRule<ext, &IPTCExtension::additionalModelInfo>},
    {"imageSuppliers", copyRule<ext, &IPTCExtension::imageSuppliers>},
    {"imageSupplierImageId", copyRule<ext, &IPTCExtension::imageSupplierImageId>},
    {"imageCreators", copyRule<ext, &IPTCExtension::imageCreators>},
    {"imageCreatorImageId", copyRule<ext, &IPTCExtension::imageCreatorImageId>},
    {"otherConstraints", copyRule<ext, &IPTCExtension::otherConstraints>},
    {"location", locationRule},
    {"sublocation", copyRule<core, &IPTCCore::sublocation>},
    {"city", copyRule<core, &IPTCCore::city>},
    {"provinceState", copyRule<core, &IPTCCore::provinceState>},
    {"country", copyRule<core, &IPTCCore::country>},
    {"countryCode", copyRule<core, &IPTCCore::countryCode>},
    {"locationsCreated", listRule<ext, &IPTCExtension::locationsCreated>},
    {"locationsShown", listRule<ext, &IPTCExtension::locationsShown>},
    {"instructions", textRule<&IPTCCore::instructions>},
    {"jobId", copyRule<core, &IPTCCore::jobId>},
    {"dateCreated", copyRule<core, &IPTCCore::dateCreated>},
    {"descriptionWriter", copyRule<core, &IPTCCore::descriptionWriter>},
    {"organizationNames", listRule<ext, &IPTCExtension::organizationNames>},
    {"organizationCodes", listRule<ext, &IPTCExtension::organizationCodes>},
    {"digitalImageGuid", copyRule<ext, &IPTCExtension::digitalImageGuid>},
    {"maxAvailableWidth", copyRule<ext, &IPTCExtension::maxAvailableWidth>},
    {"maxAvailableHeight", copyRule<ext, &IPTCExtension::maxAvailableHeight>},
    {"registryEntries", copyRule<ext, &IPTCExtension::registryEntries>},
    {"personNames", listRule<ext, &IPTCExtension::personNames>},
    {"personsWithDetails", listRule<ext, &IPTCExtension::personsWithDetails>},
    {"eventName", copyRule<ext, &IPTCExtension::eventName>},
    {"eventIds", listRule<ext, &IPTCExtension::eventIds>},
    {"contributors", listRule<ext, &IPTCExtension::contributors>},
    {"digitalSourceType", copyRule<ext, &IPTCExtension::digitalSourceType>},
    {"aiSystem", copyRule<ext, &IPTCExtension::aiSystemUsed>},
    {"aiVersion", copyRule<ext, &IPTCExtension::aiSystemVersionUsed>},
    {"promptWriter", copyRule<ext, &IPTCExtension::aiPromptWriterName>},
    {"promptInfo", copyRule<ext, &IPTCExtension::aiPromptInformation>},
}};

// The keys of keyRules as texts, made once.
const std::array<QString, keyRules.size()>& keyTexts()
{
    static const auto texts = [] {
        std::array<QString, keyRules.size()> made;
        for (std::size_t i = 0; i < keyRules.size(); ++i)
            made[i] = QString::fromLatin1(keyRules[i].key.data(), qsizetype(keyRules[i].key.size()));
        return made;
    }();
    return texts;
}

} // namespace

XMPPayload XMPMetadataTemplate::apply(const XMPPayload& target) const
{
    XMPPayload result = target;
    if (enabledFields.isEmpty())
        return result;
    const auto& keys = keyTexts();
    for (std::size_t i = 0; i < keyRules.size(); ++i) {
        if (enabledFields.contains(keys[i]))
            keyRules[i].rule(*this, keys[i], payload, result);
    }
    return result;
}

XMPMetadataTemplateMergeMode XMPMetadataTemplate::mergeMode(const QString& key) const
{
    return mergeModes.value(key, XMPMetadataTemplateMergeMode::replace);
}

// QString::trimmed removes exactly the characters the merge trims: the
// space separators, the tab, U+000A to U+000D, U+0085, U+2028 and U+2029.
std::optional<QString> XMPMetadataTemplate::mergeText(const QString& key, const std::optional<QString>& templateValue,
                                                      const std::optional<QString>& current) const
{
    if (!templateValue)
        return current;
    const QString t = templateValue->trimmed();
    if (t.isEmpty())
        return current;
    if (!current)
        return t;
    const QString c = current->trimmed();
    if (c.isEmpty())
        return t;
    switch (mergeMode(key)) {
    case XMPMetadataTemplateMergeMode::append:
        return c + QLatin1Char(' ') + t;
    case XMPMetadataTemplateMergeMode::prepend:
        return t + QLatin1Char(' ') + c;
    case XMPMetadataTemplateMergeMode::replace:
        break;
    }
    return t;
}

std::optional<AltLang> XMPMetadataTemplate::mergeLanguageAlternative(const QString& key,
                                                                     const std::optional<AltLang>& templateValue,
                                                                     const std::optional<AltLang>& current) const
{
    if (!templateValue || !templateValue->defaultValue)
        return current;
    const QString t = templateValue->defaultValue->trimmed();
    if (t.isEmpty())
        return current;
    if (!current || !current->defaultValue)
        return templateValue;
    const QString c = current->defaultValue->trimmed();
    if (c.isEmpty())
        return templateValue;
    // Joining combines the default texts only; the item's own translations
    // stay as they are.
    switch (mergeMode(key)) {
    case XMPMetadataTemplateMergeMode::append:
        return AltLang{c + QLatin1Char(' ') + t, current->languageVariants};
    case XMPMetadataTemplateMergeMode::prepend:
        return AltLang{t + QLatin1Char(' ') + c, current->languageVariants};
    case XMPMetadataTemplateMergeMode::replace:
        break;
    }
    return templateValue;
}

std::optional<ContactInfo> XMPMetadataTemplate::settingContactField(std::optional<QString> ContactInfo::*field,
                                                                    const std::optional<ContactInfo>& templateValue,
                                                                    const std::optional<ContactInfo>& current)
{
    ContactInfo info = current.value_or(ContactInfo{});
    info.*field = templateValue ? (*templateValue).*field : std::nullopt;
    if (hasNoText(info))
        return std::nullopt;
    return info;
}

void to_json(Json& json, const XMPMetadataTemplate& value)
{
    json = Json::object();
    json["payload"] = value.payload;
    Json keys = Json::array();
    for (const auto& key : value.enabledFields)
        keys.push_back(key);
    json["enabledFields"] = std::move(keys);
    Json modes = Json::object();
    for (auto it = value.mergeModes.cbegin(); it != value.mergeModes.cend(); ++it)
        modes[it.key().toStdString()] = it.value();
    json["mergeModes"] = std::move(modes);
}

void from_json(const Json& json, XMPMetadataTemplate& value)
{
    XMPMetadataTemplate decoded;
    decoded.payload = requiredField<XMPPayload>(json, "payload");
    const auto keys = requiredField<Json>(json, "enabledFields");
    if (!keys.is_array())
        throwTypeMismatch("array", keys.type_name());
    for (const auto& key : keys)
        decoded.enabledFields.insert(decodeValue<QString>(key));
    const auto modes = requiredField<Json>(json, "mergeModes");
    if (!modes.is_object())
        throwTypeMismatch("object", modes.type_name());
    for (auto it = modes.begin(); it != modes.end(); ++it)
        decoded.mergeModes.insert(QString::fromStdString(it.key()),
                                  decodeValue<XMPMetadataTemplateMergeMode>(it.value()));
    value = std::move(decoded);
}

} // namespace kestrum
