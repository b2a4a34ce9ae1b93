#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "Kestrum/metadata/MetadataTextNormalization.h"
#include "Kestrum/xmp/XMPPayload.h"

namespace kestrum {

XMPPayloadPatch XMPPayloadPatch::difference(const XMPPayload& base, const XMPPayload& target, bool normalizeTarget)
{
    const XMPPayload wanted = normalizeTarget ? target.normalized() : target;
    return XMPPayloadPatch{
        IPTCCorePatch::difference(base.iptcCore, wanted.iptcCore),
        IPTCExtensionPatch::difference(base.iptcExtension, wanted.iptcExtension),
        XMPWorkflowPatch::difference(base.workflow, wanted.workflow),
        VantrelMetadataPatch::difference(base.vantrel, wanted.vantrel),
        XMPCropPatch::difference(base.crop, wanted.crop),
    };
}

bool XMPPayloadPatch::isEmpty() const
{
    return iptcCore.isEmpty() && iptcExtension.isEmpty() && workflow.isEmpty() && vantrel.isEmpty() && crop.isEmpty();
}

bool XMPPayloadPatch::isCullingOnly() const
{
    return iptcCore.isEmpty() && iptcExtension.isEmpty() && crop.isEmpty() && workflow.creatorTool.isUnchanged() &&
           workflow.createDate.isUnchanged() && workflow.modifyDate.isUnchanged() &&
           workflow.metadataDate.isUnchanged();
}

} // namespace kestrum
