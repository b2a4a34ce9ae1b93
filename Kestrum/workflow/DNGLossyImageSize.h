#pragma once

#include <variant>

namespace kestrum {

// The image size of a lossy-compressed DNG.
struct DNGLossyImageSize {
    struct LimitLongEdge {
        int pixels = 0;
        friend bool operator==(const LimitLongEdge&, const LimitLongEdge&) = default;
    };
    struct LimitPixelCount {
        double megapixels = 0;
        friend bool operator==(const LimitPixelCount&, const LimitPixelCount&) = default;
    };
    struct PreservePixelCount {
        friend bool operator==(const PreservePixelCount&, const PreservePixelCount&) = default;
    };

    std::variant<PreservePixelCount, LimitLongEdge, LimitPixelCount> value;

    friend bool operator==(const DNGLossyImageSize&, const DNGLossyImageSize&) = default;
};

} // namespace kestrum
