#include "Kestrum/xmp/IPTCExtensionXMPReader.h"

#include "Kestrum/xmp/IPTCTopLevelXMPFields.h"

namespace kestrum {

IPTCExtension readIPTCExtension(const XMPMeta& meta)
{
    const XMPValueReader reader(meta);
    IPTCExtension extension;
    detail::forEachIPTCXMPField(detail::iptcExtensionXMPFields,
                                [&](const auto& field) { extension.*(field.recordMember) = field.read(reader); });
    return extension;
}

} // namespace kestrum
