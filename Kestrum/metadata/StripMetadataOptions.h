#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kestrum {

struct XMPPayload;

// What the metadata-stripping step of a workflow removes from a file: the
// GPS position, the workflow fields in XMP (rating, label, pick and the
// application's own fields), and the IPTC, all XMP and the descriptive EXIF
// fields.
struct StripMetadataOptions {
    bool stripGPS = false;
    bool stripWorkflowData = false;
    bool stripIPTCAndXMP = false;

    // Nothing to strip.
    bool isEmpty() const { return !stripGPS && !stripWorkflowData && !stripIPTCAndXMP; }

    // What is left of a metadata payload: nothing with `stripIPTCAndXMP`;
    // otherwise `stripWorkflowData` clears the rating, the label and the
    // whole application part, and `stripGPS` the GPS fields of every
    // location created and shown. (Defined with the workflow steps.)
    XMPPayload strippedPayload(const XMPPayload& payload) const;

    friend bool operator==(const StripMetadataOptions&, const StripMetadataOptions&) = default;
};

// {"stripGPS": bool, "stripWorkflowData": bool, "stripIPTCAndXMP": bool},
// always written; a missing or null key reads as false, a value of another
// kind throws DecodingError.
void to_json(nlohmann::json& json, const StripMetadataOptions& options);
void from_json(const nlohmann::json& json, StripMetadataOptions& options);

} // namespace kestrum
