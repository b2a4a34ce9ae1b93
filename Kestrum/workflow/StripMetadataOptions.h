#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kestrum {

struct XMPPayload;

// What a metadata-stripping step removes: GPS data, the culling data
// (rating, label, the application's own namespace, pick flags), or all IPTC
// and XMP metadata with the EXIF text tags.
struct StripMetadataOptions {
    bool stripGPS = false;
    bool stripWorkflowData = false;
    bool stripIPTCAndXMP = false;

    // Nothing to strip.
    bool isEmpty() const { return !stripGPS && !stripWorkflowData && !stripIPTCAndXMP; }

    // What is left of a metadata payload: nothing with `stripIPTCAndXMP`;
    // otherwise `stripWorkflowData` clears the rating, the label and the
    // whole application part, and `stripGPS` the GPS fields of every
    // location created and shown.
    XMPPayload strippedPayload(const XMPPayload& payload) const;

    friend bool operator==(const StripMetadataOptions&, const StripMetadataOptions&) = default;
};

// "stripGPS", "stripWorkflowData", "stripIPTCAndXMP", always written; a
// missing or null key reads as false.
void to_json(nlohmann::json& j, const StripMetadataOptions& value);
void from_json(const nlohmann::json& j, StripMetadataOptions& value);

} // namespace kestrum
