#include "Kestrum/filesystem/SidecarMerge.h"

#include "Kestrum/bridges/XMPBridge.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPPatchWriter.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"
#include "Kestrum/xmp/XMPPayloadReader.h"

namespace kestrum {

void mergeSidecarIntoEmbedded(XMPMeta& embedded, const XMPMeta& sidecar)
{
    if (xmpBridgeMergeMeta(embedded.raw(), sidecar.raw()))
        return;
    const XMPPayloadPatch patch = XMPPayloadPatch::difference(XMPPayload{}, readXMPPayload(sidecar), false);
    applyPatch(embedded, patch);
}

} // namespace kestrum
