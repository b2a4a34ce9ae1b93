#include "Kestrum/manifest/MetadataSnapshotMerge.h"

#include "Kestrum/xmp/IPTCCorePatch.h"
#include "Kestrum/xmp/IPTCExtensionPatch.h"
#include "Kestrum/xmp/XMPPayload.h"

namespace kestrum::MetadataSnapshotMerge {

namespace {

template <typename T> void takeWhenPresent(std::optional<T>& into, const std::optional<T>& from)
{
    if (from)
        into = from;
}

bool isCompleteUnappliedCrop(const XMPCrop& crop)
{
    return crop.hasCrop == true && crop.left && crop.top && crop.right && crop.bottom && crop.alreadyApplied != true;
}

} // namespace

XMPPayload mergePayload(const XMPPayload& snapshot, const XMPPayload& destination,
                        MetadataSnapshotApplySelection selection)
{
    XMPPayload merged = destination;
    if (selection != MetadataSnapshotApplySelection::iptc) {
        takeWhenPresent(merged.workflow.rating, snapshot.workflow.rating);
        takeWhenPresent(merged.workflow.label, snapshot.workflow.label);
        takeWhenPresent(merged.vantrel.isFlagged, snapshot.vantrel.isFlagged);
        takeWhenPresent(merged.vantrel.isFavorite, snapshot.vantrel.isFavorite);
        if (snapshot.vantrel.stackId && snapshot.vantrel.stackPosition && *snapshot.vantrel.stackPosition >= 0) {
            merged.vantrel.stackId = snapshot.vantrel.stackId;
            merged.vantrel.stackPosition = snapshot.vantrel.stackPosition;
        }
    }
    if (selection != MetadataSnapshotApplySelection::cullData) {
        IPTCCorePatch::difference(IPTCCore{}, snapshot.iptcCore).applyTo(merged.iptcCore);
        IPTCExtensionPatch::difference(IPTCExtension{}, snapshot.iptcExtension).applyTo(merged.iptcExtension);
    }
    if (selection == MetadataSnapshotApplySelection::allMetadata && isCompleteUnappliedCrop(snapshot.crop))
        merged.crop = snapshot.crop;
    return merged;
}

} // namespace kestrum::MetadataSnapshotMerge
