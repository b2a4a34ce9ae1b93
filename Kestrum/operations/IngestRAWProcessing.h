#pragma once

#include "Kestrum/operations/IngestRAWConversionResolution.h"
#include "Kestrum/workflow/ProcessedImageEncoding.h"

#include <variant>

namespace kestrum {

// What an ingest does with a RAW file on the way: render it into a processed
// image, or take the JPEG embedded in it. Either way only the processed file
// is created.
struct IngestRAWProcessing {
    struct Convert {
        IngestRAWConversionResolution resolution;
        ProcessedImageEncoding encoding;
        friend bool operator==(const Convert&, const Convert&) = default;
    };
    struct EmbeddedJPEG {
        friend bool operator==(const EmbeddedJPEG&, const EmbeddedJPEG&) = default;
    };

    std::variant<Convert, EmbeddedJPEG> value;

    static IngestRAWProcessing convert(IngestRAWConversionResolution resolution, ProcessedImageEncoding encoding)
    {
        return {Convert{resolution, encoding}};
    }
    static IngestRAWProcessing embeddedJPEG() { return {EmbeddedJPEG{}}; }

    friend bool operator==(const IngestRAWProcessing&, const IngestRAWProcessing&) = default;
};

} // namespace kestrum
