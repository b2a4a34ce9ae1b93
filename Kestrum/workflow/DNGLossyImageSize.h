#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <variant>

namespace kestrum {

// The image size of a lossy-compressed DNG: the image's own pixel count, a
// limit on the long edge, or a limit on the pixel count. Payloads compare as
// numbers, so a NaN never equals anything.
struct DNGLossyImageSize {
    struct PreservePixelCount {
        friend bool operator==(const PreservePixelCount&, const PreservePixelCount&) = default;
    };
    struct LimitLongEdge {
        std::int64_t pixels = 0;
        friend bool operator==(const LimitLongEdge&, const LimitLongEdge&) = default;
    };
    struct LimitPixelCount {
        double megapixels = 0;
        friend bool operator==(const LimitPixelCount&, const LimitPixelCount&) = default;
    };

    std::variant<PreservePixelCount, LimitLongEdge, LimitPixelCount> value;

    static DNGLossyImageSize preservePixelCount() { return {PreservePixelCount{}}; }
    static DNGLossyImageSize limitLongEdge(std::int64_t pixels) { return {LimitLongEdge{pixels}}; }
    static DNGLossyImageSize limitPixelCount(double megapixels) { return {LimitPixelCount{megapixels}}; }

    friend bool operator==(const DNGLossyImageSize&, const DNGLossyImageSize&) = default;
};

// An object with exactly one key naming the case: {"preservePixelCount": {}},
// {"limitLongEdge": {"pixels": n}}, {"limitPixelCount": {"megapixels": x}};
// other keys are ignored when reading.
void to_json(nlohmann::json& j, const DNGLossyImageSize& value);
void from_json(const nlohmann::json& j, DNGLossyImageSize& value);

} // namespace kestrum
