#include "Kestrum/xmp/XMPPayloadSerializer.h"

#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPPatchWriter.h"
#include "Kestrum/xmp/XMPPayloadReader.h"

namespace kestrum {
namespace {

// The patch that writes `payload` into an empty document: the differences
// of every part from its empty value.
XMPPayloadPatch patchFromEmptyPayload(const XMPPayload& payload)
{
    XMPPayloadPatch patch;
    patch.iptcCore = IPTCCorePatch::difference(IPTCCore{}, payload.iptcCore);
    patch.iptcExtension = IPTCExtensionPatch::difference(IPTCExtension{}, payload.iptcExtension);
    patch.workflow = XMPWorkflowPatch::difference(XMPWorkflow{}, payload.workflow);
    patch.vantrel = VantrelMetadataPatch::difference(VantrelMetadata{}, payload.vantrel);
    patch.crop = XMPCropPatch::difference(XMPCrop{}, payload.crop);
    return patch;
}

} // namespace

XMPPayload applying(const XMPPayload& payload, const XMPPayloadPatch& patch)
{
    if (patch.isCullingOnly()) {
        XMPPayload result = payload;
        result.workflow.rating = patch.workflow.rating.applied(result.workflow.rating);
        result.workflow.label = patch.workflow.label.applied(result.workflow.label);
        patch.vantrel.applyTo(result.vantrel);
        return result;
    }
    const std::shared_ptr<XMPMeta> meta = XMPMeta::init();
    if (!meta)
        return payload;
    applyPatch(*meta, patchFromEmptyPayload(payload));
    applyPatch(*meta, patch);
    return readXMPPayload(*meta);
}

std::optional<QString> xmpPacketString(const XMPPayload& payload)
{
    const std::shared_ptr<XMPMeta> meta = XMPMeta::init();
    if (!meta)
        return std::nullopt;
    applyPatch(*meta, patchFromEmptyPayload(payload.normalized()));
    return meta->serialize();
}

} // namespace kestrum
