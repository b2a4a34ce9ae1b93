#pragma once

namespace kestrum {

// What a metadata-stripping step removes: GPS data, the culling data
// (rating, label, the application's own namespace, pick flags), or all IPTC
// and XMP metadata with the EXIF text tags.
struct StripMetadataOptions {
    bool stripGPS = false;
    bool stripWorkflowData = false;
    bool stripIPTCAndXMP = false;

    // Nothing to strip.
    bool isEmpty() const { return !stripGPS && !stripWorkflowData && !stripIPTCAndXMP; }

    friend bool operator==(const StripMetadataOptions&, const StripMetadataOptions&) = default;
};

} // namespace kestrum
