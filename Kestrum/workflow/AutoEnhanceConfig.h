#pragma once

namespace kestrum {

// Automatic enhancement, mixed over the unenhanced image with `strength`
// (0 nothing, 1 the full enhancement).
struct AutoEnhanceConfig {
    static constexpr double defaultStrength = 0.65;

    double strength = defaultStrength;

    friend bool operator==(const AutoEnhanceConfig&, const AutoEnhanceConfig&) = default;
};

} // namespace kestrum
