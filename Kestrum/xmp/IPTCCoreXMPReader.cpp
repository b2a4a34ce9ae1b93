#include "Kestrum/xmp/IPTCCoreXMPReader.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/IPTCStructureXMPFields.h"
#include "Kestrum/xmp/IPTCTopLevelXMPFields.h"
#include "Kestrum/xmp/XMPValueReader.h"

namespace kestrum {

IPTCCore readIPTCCore(const XMPMeta& meta)
{
    const XMPValueReader reader(meta);
    IPTCCore core;
    detail::forEachIPTCXMPField(detail::iptcCoreXMPFields,
                                [&](const auto& field) { core.*(field.recordMember) = field.read(reader); });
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
