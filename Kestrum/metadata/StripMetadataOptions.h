#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kestrum {

// What the metadata-stripping step of a workflow removes from a file: the
// GPS position, the workflow fields in XMP (rating, label, pick and the
// application's own fields), and the IPTC, all XMP and the descriptive EXIF
// fields.
struct StripMetadataOptions {
    bool stripGPS = false;
    bool stripWorkflowData = false;
    bool stripIPTCAndXMP = false;

    friend bool operator==(const StripMetadataOptions&, const StripMetadataOptions&) = default;
};

// {"stripGPS": bool, "stripWorkflowData": bool, "stripIPTCAndXMP": bool};
// decoding requires all three and throws DecodingError otherwise.
void to_json(nlohmann::json& json, const StripMetadataOptions& options);
void from_json(const nlohmann::json& json, StripMetadataOptions& options);

} // namespace kestrum
