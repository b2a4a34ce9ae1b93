#pragma once

#include "Kestrum/metadata/AltLang.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

// A content type or role of an image region: the name and identifiers of
// an entity.
struct RegionDescriptor {
    std::optional<AltLang> name{};
    std::optional<std::vector<QString>> identifiers{};
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const RegionDescriptor& a, const RegionDescriptor& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const RegionDescriptor& value);
void from_json(const nlohmann::json& j, RegionDescriptor& value);

} // namespace kestrum
