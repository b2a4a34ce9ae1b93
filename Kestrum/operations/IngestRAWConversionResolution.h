#pragma once

#include <variant>

namespace kestrum {

// The size an ingest renders a RAW file at: limited to a long edge in
// pixels, or full resolution.
struct IngestRAWConversionResolution {
    struct MaximumLongEdge {
        int pixels = 0;
        friend bool operator==(const MaximumLongEdge&, const MaximumLongEdge&) = default;
    };
    struct Full {
        friend bool operator==(const Full&, const Full&) = default;
    };

    std::variant<MaximumLongEdge, Full> value;

    static IngestRAWConversionResolution maximumLongEdge(int pixels) { return {MaximumLongEdge{pixels}}; }
    static IngestRAWConversionResolution full() { return {Full{}}; }

    friend bool operator==(const IngestRAWConversionResolution&, const IngestRAWConversionResolution&) = default;
};

} // namespace kestrum
