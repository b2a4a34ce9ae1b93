#pragma once

#include "Kestrum/xmp/IPTCCorePatch.h"
#include "Kestrum/xmp/IPTCExtensionPatch.h"
#include "Kestrum/xmp/VantrelMetadataPatch.h"
#include "Kestrum/xmp/XMPCropPatch.h"
#include "Kestrum/xmp/XMPPatchValue.h"
#include "Kestrum/xmp/XMPWorkflowPatch.h"

namespace kestrum {

struct XMPPayload;

// The field-by-field change of an item's `XMPPayload`: each field of each
// part is set, left unchanged or deleted. A patch never holds a whole
// record, so it can be written over metadata it knows nothing of and sent
// to many items. Build one from the five parts in declaration order, or
// from empty parts setting only the fields to change, or as a difference.
// Lives in memory only (no stored form).
struct XMPPayloadPatch {
    IPTCCorePatch iptcCore{};
    IPTCExtensionPatch iptcExtension{};
    XMPWorkflowPatch workflow{};
    VantrelMetadataPatch vantrel{};
    XMPCropPatch crop{};

    // Five empty parts (the same as a default-built patch).
    static XMPPayloadPatch empty() { return {}; }

    // The patch that turns `base` (the item's payload now) into `target`.
    // With `normalizeTarget` a copy of the target has its IPTC Core and IPTC
    // Extension normalized first (trailing white space cut, texts, entries
    // and language parts left empty made absent), so a base holding such
    // blanks gets a patch that cleans them. The base is never normalized,
    // nor the workflow, application and crop parts. Callers that build a
    // patch from an edited payload pass true.
    static XMPPayloadPatch difference(const XMPPayload& base, const XMPPayload& target, bool normalizeTarget);

    // True when all five parts are empty. Looks at the patch alone: setting
    // a value an item already holds is not empty, nor is a lone delete.
    bool isEmpty() const;

    // True when the patch touches only culling fields: IPTC Core and IPTC
    // Extension empty, every crop field unchanged, and the workflow's
    // creator tool and dates unchanged. Rating, label and the application
    // block may hold anything.
    bool isCullingOnly() const;

    friend bool operator==(const XMPPayloadPatch&, const XMPPayloadPatch&) = default;
};

} // namespace kestrum
