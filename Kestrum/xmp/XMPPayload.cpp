#include "Kestrum/xmp/XMPPayload.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/MetadataTextNormalization.h"

namespace kestrum {

XMPPayload XMPPayload::normalized() const
{
    XMPPayload copy = *this;
    normalize(copy.iptcCore);
    normalize(copy.iptcExtension);
    return copy;
}

void to_json(Json& json, const XMPPayload& payload)
{
    json = Json::object();
    json["iptcCore"] = payload.iptcCore;
    json["iptcExtension"] = payload.iptcExtension;
    json["workflow"] = payload.workflow;
    json["vantrel"] = payload.vantrel;
    json["crop"] = payload.crop;
}

void from_json(const Json& json, XMPPayload& payload)
{
    // Every part is required; a null fails in the part's own decoder, which
    // accepts only objects.
    XMPPayload decoded{
        requiredField<IPTCCore>(json, "iptcCore"),    requiredField<IPTCExtension>(json, "iptcExtension"),
        requiredField<XMPWorkflow>(json, "workflow"), requiredField<VantrelMetadata>(json, "vantrel"),
        requiredField<XMPCrop>(json, "crop"),
    };
    payload = std::move(decoded);
}

} // namespace kestrum
