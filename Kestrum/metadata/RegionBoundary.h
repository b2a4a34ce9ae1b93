#pragma once

#include "Kestrum/metadata/RegionVertex.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

// The boundary of an image region. The fields carry no meaning of their
// own: `shape` and `unit` hold whatever text the metadata carried, the
// numbers are in that unit, and any subset of fields may be present whatever
// the shape.
struct RegionBoundary {
    std::optional<QString> shape{};
    std::optional<QString> unit{};
    std::optional<double> x{};
    std::optional<double> y{};
    std::optional<double> width{};
    std::optional<double> height{};
    std::optional<double> radiusX{};
    std::optional<std::vector<RegionVertex>> vertices{}; // polygon vertices, in order
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const RegionBoundary& a, const RegionBoundary& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const RegionBoundary& value);
void from_json(const nlohmann::json& j, RegionBoundary& value);

} // namespace kestrum
