// What a metadata-stripping step leaves of an item's payload; the files
// themselves are stripped by the ExifTool writer.
#include "Kestrum/metadata/StripMetadataOptions.h"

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

} // namespace kestrum
