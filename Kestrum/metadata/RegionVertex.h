#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// One vertex of a polygon region boundary.
struct RegionVertex {
    std::optional<double> x{};
    std::optional<double> y{};
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const RegionVertex& a, const RegionVertex& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const RegionVertex& value);
void from_json(const nlohmann::json& j, RegionVertex& value);

} // namespace kestrum
