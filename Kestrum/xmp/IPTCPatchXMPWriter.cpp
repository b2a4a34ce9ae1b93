#include "Kestrum/xmp/IPTCPatchXMPWriter.h"

#include "Kestrum/xmp/IPTCTopLevelXMPFields.h"

namespace kestrum {

void writeIPTCCore(XMPMeta& meta, const IPTCCorePatch& patch)
{
    detail::forEachIPTCXMPField(detail::iptcCoreXMPFields, [&](const auto& field) { field.write(meta, patch); });
}

void writeIPTCExtension(XMPMeta& meta, const IPTCExtensionPatch& patch)
{
    detail::forEachIPTCXMPField(detail::iptcExtensionXMPFields, [&](const auto& field) { field.write(meta, patch); });
}

} // namespace kestrum
