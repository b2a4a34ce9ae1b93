#include "Kestrum/workflow/StripMetadataOptions.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/xmp/XMPPayload.h"

namespace kestrum {
namespace {

void clearGPS(std::optional<std::vector<IPTCLocation>>& locations)
{
    if (!locations)
        return;
    for (auto& location : *locations) {
        location.gpsLatitude.reset();
        location.gpsLongitude.reset();
        location.gpsAltitude.reset();
        location.gpsAltitudeRef.reset();
    }
}

} // namespace

XMPPayload StripMetadataOptions::strippedPayload(const XMPPayload& payload) const
{
    if (stripIPTCAndXMP)
        return XMPPayload{};
    XMPPayload out = payload;
    if (stripWorkflowData) {
        out.workflow.rating.reset();
        out.workflow.label.reset();
        out.vantrel = VantrelMetadata{};
    }
    if (stripGPS) {
        clearGPS(out.iptcExtension.locationsCreated);
        clearGPS(out.iptcExtension.locationsShown);
    }
    return out;
}

void to_json(nlohmann::json& j, const StripMetadataOptions& value)
{
    j = {{"stripGPS", value.stripGPS},
         {"stripWorkflowData", value.stripWorkflowData},
         {"stripIPTCAndXMP", value.stripIPTCAndXMP}};
}

void from_json(const nlohmann::json& j, StripMetadataOptions& value)
{
    value = StripMetadataOptions{optionalField<bool>(j, "stripGPS").value_or(false),
                                 optionalField<bool>(j, "stripWorkflowData").value_or(false),
                                 optionalField<bool>(j, "stripIPTCAndXMP").value_or(false)};
}

} // namespace kestrum
