#pragma once

#include "Kestrum/metadata/AltLang.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

// A contributor (IPTC Extension Entity with Role structure).
struct EntityWithRole {
    std::optional<AltLang> name{};
    std::optional<std::vector<QString>> identifiers{};
    std::optional<std::vector<QString>> roles{};
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const EntityWithRole& a, const EntityWithRole& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const EntityWithRole& value);
void from_json(const nlohmann::json& j, EntityWithRole& value);

} // namespace kestrum
