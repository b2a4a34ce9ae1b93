#include "Kestrum/filesystem/SidecarMerge.h"

#include "Kestrum/bridges/XMPBridge.h"
#include "Kestrum/model/MediaEndpointReadError.h"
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

ItemXMPDocuments readItemXMPDocuments(std::shared_ptr<XMPMeta> embedded, const std::optional<QString>& sidecarPath,
                                      bool imageUnreadable)
{
    std::shared_ptr<XMPMeta> sidecar;
    if (sidecarPath)
        sidecar = XMPMeta::initWithFilePath(*sidecarPath);
    if ((sidecarPath && !sidecar) || (!sidecarPath && imageUnreadable))
        throw MediaEndpointReadError::unreadable();
    if (!sidecar)
        return {std::move(embedded), nullptr};
    if (!embedded)
        return {sidecar, sidecar};
    mergeSidecarIntoEmbedded(*embedded, *sidecar);
    return {std::move(embedded), std::move(sidecar)};
}

} // namespace kestrum
