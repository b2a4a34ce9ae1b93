#include "Kestrum/xmp/XMPPatchWriter.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/IPTCPatchXMPWriter.h"
#include "Kestrum/xmp/VantrelMetadataXMPReader.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPScalarPatchWriter.h"
#include "Kestrum/xmp/XMPWorkflowXMPReader.h"

namespace kestrum {
namespace {

void writeVantrelMetadata(XMPMeta& meta, const VantrelMetadataPatch& patch)
{
    constexpr auto ns = XMPNamespace::vantrel;
    writeBoolPatch(meta, patch.isFlagged, ns, "Flagged");
    writeBoolPatch(meta, patch.isFavorite, ns, "Favorite");
    writeTextPatch(meta, patch.stackId, ns, "StackId");
    writeIntPatch(meta, patch.stackPosition, ns, "StackPosition");
}

} // namespace

void applyPatch(XMPMeta& meta, const XMPPayloadPatch& patch)
{
    // The pick follows the rating and flag the document holds once the
    // patch is written, so the current ones are read before anything changes.
    const bool touchesPick = !patch.workflow.rating.isUnchanged() || !patch.vantrel.isFlagged.isUnchanged();
    std::optional<std::int64_t> rating;
    std::optional<bool> flag;
    if (touchesPick) {
        rating = patch.workflow.rating.applied(readXMPWorkflow(meta).rating);
        flag = patch.vantrel.isFlagged.applied(readVantrelMetadata(meta).isFlagged);
    }
    writeWorkflow(meta, patch.workflow);
    writeVantrelMetadata(meta, patch.vantrel);
    if (touchesPick)
        writePick(meta, rating, flag);
    writeCrop(meta, patch.crop);
    writeIPTCCore(meta, patch.iptcCore);
    writeIPTCExtension(meta, patch.iptcExtension);
}

void writeWorkflow(XMPMeta& meta, const XMPWorkflowPatch& patch)
{
    constexpr auto ns = XMPNamespace::xmp;
    writeIntPatch(meta, patch.rating, ns, "Rating");
    writeTextPatch(meta, patch.label, ns, "Label", [](ColorLabel label) { return rawValue(label); });
    writeTextPatch(meta, patch.creatorTool, ns, "CreatorTool");
    writeDatePatch(meta, patch.createDate, ns, "CreateDate");
    writeDatePatch(meta, patch.modifyDate, ns, "ModifyDate");
    writeDatePatch(meta, patch.metadataDate, ns, "MetadataDate");
}

void writePick(XMPMeta& meta, std::optional<std::int64_t> effectiveRating, std::optional<bool> effectiveFlag)
{
    constexpr auto ns = XMPNamespace::dynamicMedia;
    if (effectiveRating == -1) {
        meta.setIntProperty(-1, ns, "pick");
        meta.setBoolProperty(false, ns, "good");
    } else if (effectiveFlag == true) {
        meta.setIntProperty(1, ns, "pick");
        meta.setBoolProperty(true, ns, "good");
    } else if (!effectiveRating && !effectiveFlag) {
        meta.deleteProperty(ns, "pick");
        meta.deleteProperty(ns, "good");
    } else {
        if (meta.intProperty(ns, "pick"))
            meta.setIntProperty(0, ns, "pick");
        meta.deleteProperty(ns, "good");
    }
}

void writeCrop(XMPMeta& meta, const XMPCropPatch& patch)
{
    constexpr auto ns = XMPNamespace::cameraRawSettings;
    writeBoolPatch(meta, patch.hasCrop, ns, "HasCrop");
    writeBoolPatch(meta, patch.alreadyApplied, ns, "AlreadyApplied");
    writeDoublePatch(meta, patch.left, ns, "CropLeft");
    writeDoublePatch(meta, patch.top, ns, "CropTop");
    writeDoublePatch(meta, patch.right, ns, "CropRight");
    writeDoublePatch(meta, patch.bottom, ns, "CropBottom");
    writeDoublePatch(meta, patch.angle, ns, "CropAngle");
    writeIntPatch(meta, patch.constrainToWarp, ns, "CropConstrainToWarp");
    if (patch.isEmpty())
        return;

    const bool complete = meta.boolProperty(ns, "HasCrop") == true && meta.doubleProperty(ns, "CropLeft") &&
                          meta.doubleProperty(ns, "CropTop") && meta.doubleProperty(ns, "CropRight") &&
                          meta.doubleProperty(ns, "CropBottom");
    if (complete) {
        meta.setBoolProperty(false, ns, "HasSettings");
        meta.setBoolProperty(meta.boolProperty(ns, "AlreadyApplied").value_or(false), ns, "AlreadyApplied");
        meta.setDoubleProperty(meta.doubleProperty(ns, "CropAngle").value_or(0), ns, "CropAngle");
        for (const char* name : {"CropWidth", "CropHeight", "CropUnits"})
            meta.deleteProperty(ns, name);
        meta.setIntProperty(meta.intProperty(ns, "CropConstrainToWarp").value_or(0), ns, "CropConstrainToWarp");
        return;
    }
    for (const char* name : {"HasSettings", "HasCrop", "AlreadyApplied", "CropLeft", "CropTop", "CropRight",
                             "CropBottom", "CropAngle", "CropWidth", "CropHeight", "CropUnits", "CropConstrainToWarp"})
        meta.deleteProperty(ns, name);
}

} // namespace kestrum
