#include "Kestrum/xmp/XMPPayloadReader.h"

#include "Kestrum/xmp/IPTCCoreXMPReader.h"
#include "Kestrum/xmp/IPTCExtensionXMPReader.h"
#include "Kestrum/xmp/VantrelMetadataXMPReader.h"
#include "Kestrum/xmp/XMPCropXMPReader.h"
#include "Kestrum/xmp/XMPWorkflowXMPReader.h"

namespace kestrum {

XMPPayload readXMPPayload(const XMPMeta& meta)
{
    XMPPayload payload;
    payload.iptcCore = readIPTCCore(meta);
    payload.iptcExtension = readIPTCExtension(meta);
    payload.workflow = readXMPWorkflow(meta);
    payload.vantrel = readVantrelMetadata(meta);
    payload.crop = readXMPCrop(meta);
    return payload;
}

} // namespace kestrum
