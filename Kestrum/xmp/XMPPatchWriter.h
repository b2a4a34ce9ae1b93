#pragma once

#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <cstdint>
#include <optional>

namespace kestrum {

class XMPMeta;

// Writes a payload patch into an open document, in memory only; the caller
// saves the document. Exactly the properties the patch names change, plus
// two derived groups: xmpDM:pick and xmpDM:good follow the rating and the
// flag (only when the patch touches one of them), and the crs crop group is
// completed or cleared as a whole (only when the patch touches the crop). No
// metadata date, modification date, creator tool or history entry is added.
// An all-unchanged patch reads and writes nothing. Toolkit failures are not
// reported and what was written before one stays; nothing throws.
void applyPatch(XMPMeta& meta, const XMPPayloadPatch& patch);

// xmp:Rating, xmp:Label (the label's text; `none` is the empty text),
// xmp:CreatorTool, xmp:CreateDate, xmp:ModifyDate, xmp:MetadataDate.
void writeWorkflow(XMPMeta& meta, const XMPWorkflowPatch& patch);

// xmpDM:pick and xmpDM:good for the rating and flag the document holds
// after the patch: a rejected item (-1) gets pick -1 and good false; a
// flagged one pick 1 and good true; with neither rating nor flag both are
// removed; otherwise a numeric pick becomes 0, any other pick stays, and
// good is removed.
void writePick(XMPMeta& meta, std::optional<std::int64_t> effectiveRating, std::optional<bool> effectiveFlag);

// The crs crop properties of the patch; then, when the patch touched the
// crop, a complete crop (HasCrop true with four edges) gets HasSettings
// false and AlreadyApplied, CropAngle and CropConstrainToWarp filled in
// (false, 0, 0 when missing) and loses CropWidth, CropHeight and CropUnits,
// while an incomplete one is removed with the whole group.
void writeCrop(XMPMeta& meta, const XMPCropPatch& patch);

} // namespace kestrum
