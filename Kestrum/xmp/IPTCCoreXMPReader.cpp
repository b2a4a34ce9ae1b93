#include "Kestrum/xmp/IPTCCoreXMPReader.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/IPTCStructureXMPFields.h"
#include "Kestrum/xmp/XMPValueReader.h"

namespace kestrum {

IPTCCore readIPTCCore(const XMPMeta& meta)
{
    using namespace XMPNamespace;
    const XMPValueReader read(meta);
    IPTCCore core;
    core.altTextAccessibility = read.altLang(iptcCore, "AltTextAccessibility");
    core.extendedDescriptionAccessibility = read.altLang(iptcCore, "ExtDescrAccessibility");
    core.headline = read.text(photoshop, "Headline");
    core.description = read.altLang(dc, "description");
    core.title = read.altLang(dc, "title");
    core.keywords = read.textList(dc, "subject");
    core.intellectualGenre = read.text(iptcCore, "IntellectualGenre");
    core.category = read.text(photoshop, "Category");
    core.sceneCodes = read.textList(iptcCore, "Scene");
    core.subjectCodes = read.textList(iptcCore, "SubjectCode");
    core.city = read.text(photoshop, "City");
    core.provinceState = read.text(photoshop, "State");
    core.country = read.text(photoshop, "Country");
    core.countryCode = read.text(iptcCore, "CountryCode");
    core.sublocation = read.text(iptcCore, "Location");
    core.copyrightNotice = read.altLang(dc, "rights");
    core.creditLine = read.text(photoshop, "Credit");
    core.usageTerms = read.altLang(xmpRights, "UsageTerms");
    if (const std::optional<bool> marked = read.boolean(xmpRights, "Marked"))
        core.copyrightStatus = *marked ? CopyrightStatus::copyrighted : CopyrightStatus::publicDomain;
    core.source = read.text(photoshop, "Source");
    core.creatorNames = read.textList(dc, "creator");
    core.creatorJobTitle = read.text(photoshop, "AuthorsPosition");
    core.creatorContactInfo = readCreatorContactInfo(meta);
    core.dateCreated = read.date(photoshop, "DateCreated");
    core.descriptionWriter = read.text(photoshop, "CaptionWriter");
    core.jobId = read.text(photoshop, "TransmissionReference");
    core.instructions = read.text(photoshop, "Instructions");
    return core;
}

std::optional<ContactInfo> readCreatorContactInfo(const XMPMeta& meta)
{
    const XMPValueReader read(meta);
    const QString path = QStringLiteral("CreatorContactInfo");
    ContactInfo info;
    for (const auto& field : detail::contactInfoXMPFields) {
        const auto member = std::get<std::optional<QString> ContactInfo::*>(field.member);
        info.*member = read.text(XMPNamespace::iptcCore, XMPValueReader::fieldPath(path, field.prefix, field.name));
    }
    if (info == ContactInfo{})
        return std::nullopt;
    return info;
}

} // namespace kestrum
