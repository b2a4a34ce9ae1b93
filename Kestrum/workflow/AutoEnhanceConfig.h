#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kestrum {

// Automatic enhancement, mixed over the unenhanced image with `strength`
// (0 nothing, 1 the full enhancement).
struct AutoEnhanceConfig {
    static constexpr double defaultStrength = 0.65;

    double strength = defaultStrength;

    friend bool operator==(const AutoEnhanceConfig&, const AutoEnhanceConfig&) = default;
};

// {"strength": number}, required when reading.
void to_json(nlohmann::json& j, const AutoEnhanceConfig& value);
void from_json(const nlohmann::json& j, AutoEnhanceConfig& value);

} // namespace kestrum
