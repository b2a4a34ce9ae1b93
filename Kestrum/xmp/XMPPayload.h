#pragma once

#include "Kestrum/metadata/IPTCCore.h"
#include "Kestrum/metadata/IPTCExtension.h"
#include "Kestrum/metadata/XMPWorkflow.h"
#include "Kestrum/xmp/VantrelMetadata.h"
#include "Kestrum/xmp/XMPCrop.h"

#include <nlohmann/json_fwd.hpp>

namespace kestrum {

// The one metadata record of an item. The five parts are always there;
// whether a value is absent is recorded inside them, where every field is
// optional. A default-built payload is the empty payload: every field of
// every part absent. Build one from its parts in declaration order:
// XMPPayload{core, extension, workflow, vantrel, crop}.
struct XMPPayload {
    IPTCCore iptcCore{};
    IPTCExtension iptcExtension{};
    XMPWorkflow workflow{};
    VantrelMetadata vantrel{};
    XMPCrop crop{};

    // A copy whose IPTC Core and IPTC Extension are normalized (see
    // MetadataTextNormalization.h); workflow, application block and crop
    // are copied unchanged.
    XMPPayload normalized() const;

    // The payload after a patch: applying(payload, patch) in
    // XMPPayloadSerializer.h.

    // The five parts compared in declaration order with their own
    // equalities; an absent field equals only an absent one, so an absent
    // text and an empty text differ.
    friend bool operator==(const XMPPayload&, const XMPPayload&) = default;
};

// Stored form: an object with exactly the keys "iptcCore", "iptcExtension",
// "workflow", "vantrel" and "crop", each holding that part's own JSON
// object. Encoding always writes all five. Decoding requires all five: a
// missing key, a null or a value of the wrong shape throws DecodingError
// and no partial payload is produced; other keys are ignored.
void to_json(nlohmann::json& json, const XMPPayload& payload);
void from_json(const nlohmann::json& json, XMPPayload& payload);

} // namespace kestrum
